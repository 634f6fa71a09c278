! A lead-tin alloy cooled until it has solidified, as examples/equilibria.c does it, from Fortran: it
! prints what the C example prints for the same calculations.
program equilibria
  use, intrinsic :: iso_c_binding, only: c_double, c_int32_t
  use phasica
  implicit none
  integer(c_int32_t) :: error
  integer :: step
  real(c_double) :: T

  call tqini(error)
  ! Pb-Sn with 30 % tin, cooled from 600 K by 25 K until no liquid is left.
  if (.not. load("pb-sn.dat")) stop 1
  call set("IA", 0, 1, 0.7_c_double)
  call set("IA", 0, 2, 0.3_c_double)
  call set("P", 0, 0, 1.0_c_double)
  write (*, "(a)") "Pb-30Sn cooled"
  do step = 0, 8
    T = 600 - 25 * step
    call set("T", 0, 0, T)
    if (.not. calculate(restart=step > 0)) stop 1
    write (*, "(2x, i0, a)") nint(T), " K"
    call printPhases()
  end do

contains

  ! Opens and reads a data-file of the folder data/.
  logical function load(file)
    character(*), intent(in) :: file
    character(:), allocatable :: path
    integer(c_int32_t) :: error
    path = "../data/" // file
    call tqopna(path, len(path), 10, error)
    if (error == 0) call tqrfil(error)
    if (error /= 0) write (*, "(a, a, a, i0)") "reading ", file, ": error ", error
    load = error == 0
  end function load

  subroutine set(option, phase, constituent, value)
    character(*), intent(in) :: option
    integer(c_int32_t), intent(in) :: phase, constituent
    real(c_double), intent(in) :: value
    integer(c_int32_t) :: numcon, error
    numcon = 0
    call tqsetc(option, len(option), phase, constituent, value, numcon, error)
  end subroutine set

  real(c_double) function get(option, phase, constituent)
    character(*), intent(in) :: option
    integer(c_int32_t), intent(in) :: phase, constituent
    real(c_double) :: values(1)
    integer(c_int32_t) :: error
    values = 0
    call tqgetr(option, len(option), phase, constituent, values, error)
    get = values(1)
  end function get

  ! Calculates afresh, or from the equilibrium before.
  logical function calculate(restart)
    logical, intent(in) :: restart
    real(c_double), parameter :: noTarget(2) = 0
    integer(c_int32_t) :: error
    if (restart) then
      call tqcen(" ", 1, 0, 0, noTarget, error)
    else
      call tqce(" ", 1, 0, 0, noTarget, error)
    end if
    if (error /= 0) write (*, "(a, i0)") "calculation: error ", error
    calculate = error == 0
  end function calculate

  ! The phases present, with their amounts.
  subroutine printPhases()
    integer(c_int32_t) :: count, phase, error
    character(24) :: name
    real(c_double) :: amount
    call tqnop(count, error)
    do phase = 1, count
      amount = get("A", phase, 0)
      if (amount > 0) then
        call tqgnp(phase, name, len(name), error)
        write (*, "(4x, a, 1x, f12.6, a)") name(1:max(12, len_trim(name))), amount, " mol"
      end if
    end do
  end subroutine printPhases
end program equilibria
