! Phasica for Fortran hosts: interfaces to the routines of include/phasica.h that the example uses, through
! the C binding of Fortran 2003. The C interface passes every argument by reference but the length of a
! text, which follows the text by value; texts are padded with blanks, integers are 32 bits, reals
! doubles. A host adds the routines it needs in the same way. (On 32-bit Windows the routines are stdcall,
! which gfortran's interfaces get with !GCC$ ATTRIBUTES STDCALL.)
module phasica
  use, intrinsic :: iso_c_binding, only: c_char, c_double, c_int32_t
  implicit none
  private
  public :: tqini, tqopna, tqrfil, tqsetc, tqce, tqcen, tqgetr, tqnop, tqgnp

  interface
    subroutine tqini(ierr) bind(C, name="QXTQINI")
      import :: c_int32_t
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqini

    subroutine tqopna(file, fileLength, channel, ierr) bind(C, name="QXTQOPNA")
      import :: c_char, c_int32_t
      character(kind=c_char), intent(in) :: file(*)
      integer(c_int32_t), value, intent(in) :: fileLength
      integer(c_int32_t), intent(in) :: channel
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqopna

    subroutine tqrfil(ierr) bind(C, name="QXTQRFIL")
      import :: c_int32_t
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqrfil

    subroutine tqsetc(option, optionLength, phase, constituent, value, numcon, ierr) bind(C, name="QXTQSETC")
      import :: c_char, c_double, c_int32_t
      character(kind=c_char), intent(in) :: option(*)
      integer(c_int32_t), value, intent(in) :: optionLength
      integer(c_int32_t), intent(in) :: phase, constituent
      real(c_double), intent(in) :: value
      integer(c_int32_t), intent(inout) :: numcon
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqsetc

    ! TQCE calculates afresh, TQCEN from the equilibrium before; option blank for no target.
    subroutine tqce(option, optionLength, phase, constituent, values, ierr) bind(C, name="QXTQCE")
      import :: c_char, c_double, c_int32_t
      character(kind=c_char), intent(in) :: option(*)
      integer(c_int32_t), value, intent(in) :: optionLength
      integer(c_int32_t), intent(in) :: phase, constituent
      real(c_double), intent(in) :: values(2)
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqce

    subroutine tqcen(option, optionLength, phase, constituent, values, ierr) bind(C, name="QXTQCEN")
      import :: c_char, c_double, c_int32_t
      character(kind=c_char), intent(in) :: option(*)
      integer(c_int32_t), value, intent(in) :: optionLength
      integer(c_int32_t), intent(in) :: phase, constituent
      real(c_double), intent(in) :: values(2)
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqcen

    ! As many values as the option and indices call for: one for a phase's amount.
    subroutine tqgetr(option, optionLength, phase, constituent, values, ierr) bind(C, name="QXTQGETR")
      import :: c_char, c_double, c_int32_t
      character(kind=c_char), intent(in) :: option(*)
      integer(c_int32_t), value, intent(in) :: optionLength
      integer(c_int32_t), intent(in) :: phase, constituent
      real(c_double), intent(inout) :: values(*)
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqgetr

    subroutine tqnop(count, ierr) bind(C, name="QXTQNOP")
      import :: c_int32_t
      integer(c_int32_t), intent(out) :: count, ierr
    end subroutine tqnop

    subroutine tqgnp(phase, name, nameLength, ierr) bind(C, name="QXTQGNP")
      import :: c_char, c_int32_t
      integer(c_int32_t), intent(in) :: phase
      character(kind=c_char), intent(inout) :: name(*)
      integer(c_int32_t), value, intent(in) :: nameLength
      integer(c_int32_t), intent(out) :: ierr
    end subroutine tqgnp
  end interface
end module phasica
