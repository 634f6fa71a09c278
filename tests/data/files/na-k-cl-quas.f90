! Writes na-k-cl-quas.dat as an unformatted data-file, record by record, into na-k-cl-quas.bin:
!   gfortran na-k-cl-quas.f90 -o quas && ./quas na-k-cl-quas.bin
! Each record holds what one record of the ASCII file holds, with texts of their fixed widths: the
! title 78 characters, component, phase and sublattice names 25, a model code 6, a constituent 26.
program quas_system
  implicit none
  character(len=256) :: path
  character(len=78) :: title = ' NaCl-KCl liquid, quasichemical pairs (illustrative, of sensible magnitude)'
  character(len=25) :: components(3) = (/ ' Na', ' K ', ' Cl' /)
  character(len=26) :: name
  call get_command_argument(1, path)
  open(10, file=trim(path), form='unformatted', access='sequential', status='replace')
  write(10) title
  write(10) 3, 2, 0, 3, 2
  write(10) components
  write(10) 22.98977d0, 39.0983d0, 35.453d0
  write(10) 3, 1, 2, 3
  write(10) 2, 1, 2
  write(10) ' LIQUID                  '
  write(10) ' QUAS '
  ! a constituent of a mixture: its name and the two values of its name line
  name = ' NaCl'
  write(10) name, 0.0d0, 0.0d0
  write(10) 1, 1, 1.0d0, 0.0d0, 1.0d0
  write(10) 2500.0d0, -398016.575d0, 239.874034136d0, -50.5d0
  write(10) 0.68872d0, 0
  name = ' KCl'
  write(10) name, 0.0d0, 0.0d0
  write(10) 1, 1, 0.0d0, 1.0d0, 1.0d0
  write(10) 2500.0d0, -425695.095d0, 235.864311509d0, -51.3d0
  write(10) 0.68872d0, 0
  ! the pair energy: its code, then members, exponents and coefficients
  write(10) 2
  write(10) 1, 2, 0, 0, -1700.0d0, 0.5d0
  write(10) 2
  write(10) 1, 2, 1, 0, -400.0d0, 0.0d0
  write(10) 0
  name = ' NaCl(s)'
  write(10) name
  write(10) 1, 1, 1.0d0, 0.0d0, 1.0d0
  write(10) 1073.8d0, -426176.575d0, 266.098634136d0, -50.5d0
  name = ' KCl(s)'
  write(10) name
  write(10) 1, 1, 0.0d0, 1.0d0, 1.0d0
  write(10) 1044.0d0, -451975.095d0, 261.036711509d0, -51.3d0
  close(10)
end program quas_system
