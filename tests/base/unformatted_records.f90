! Writes the unformatted records that the tests of the record source read back.
! Built twice: as it stands, into unformatted_records.bin, and with -fmax-subrecord-length=16, which
! splits the longer records into subrecords of at most 16 bytes, into unformatted_subrecords.bin:
!   gfortran unformatted_records.f90 -o records && ./records unformatted_records.bin
!   gfortran -fmax-subrecord-length=16 unformatted_records.f90 -o records && ./records unformatted_subrecords.bin
program unformatted_records
  implicit none
  character(len=256) :: path
  character(len=24) :: name = 'Fe3O4(s)'
  integer :: counts(3) = (/ 3, -2, 2147483647 /)
  call get_command_argument(1, path)
  open(10, file=trim(path), form='unformatted', access='sequential', status='replace')
  write(10) 42, -273.15d0, name
  write(10) counts
  write(10)
  write(10) 0.1d0, 1.0d300, -0.0d0, 5
  close(10)
end program unformatted_records
