# The Debian packages (make deb), everything install.cmake, python.cmake and
# octave.cmake install, under /usr, one package for each part built:
#   kestrix          the plug-in, its header, kestrix-run, the host core's C
#                    interface, the CMake and pkg-config files, the documents
#   python3-kestrix  the Python package, on kestrix's libraries
#   octave-kestrix   the MEX gateway and the .m files, on kestrix's plug-in
# Their dependencies on libraries are what their binaries link dynamically,
# found by dpkg-shlibdeps; lp_solve itself is inside the plug-in. The others
# depend on kestrix of their own version.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VENDOR "the kestrix developers")
set(CPACK_PACKAGE_CONTACT "kestrix maintainers <maintainers@users.noreply.c-seed-7734b7a8.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR, so that kestrix.pc is written for /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(kestrix_about [=[
kestrix is a plug-in library that gives a MATLAB-like numerical host the
whole programming interface of the lp_solve 5.5 linear and mixed-integer
programming library through one exported entry: commands that build,
change, solve, read back, save and print models kept under small integer
handles. lp_solve is linked into the plug-in.
]=])

set(CPACK_DEBIAN_KESTRIX_PACKAGE_NAME kestrix)
set(CPACK_DEBIAN_KESTRIX_PACKAGE_SECTION math)
set(CPACK_DEBIAN_KESTRIX_DESCRIPTION "lp_solve 5.5 for MATLAB-like hosts through one plug-in entry
${kestrix_about}
This package holds the plug-in libkestrix.so with its header, the script
runner kestrix-run, the host core's C interface for foreign-function
hosts, and the files by which CMake (find_package) and pkg-config find the
plug-in.")
# The library cache is rebuilt through dpkg's ldconfig trigger. (CPack also
# writes a postinst and postrm that call ldconfig whenever a library lies in
# /usr/lib; no setting of this CMake turns them off.)
set(CPACK_DEBIAN_KESTRIX_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/triggers)

set(CPACK_COMPONENT_PYTHON_DEPENDS kestrix)
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-kestrix)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any, python3-numpy")
# kestrix.batch sends work to its worker processes with cloudpickle and
# shows its progress with tqdm; on a Dask cluster with python3-distributed.
set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-cloudpickle, python3-tqdm")
set(CPACK_DEBIAN_PYTHON_PACKAGE_SUGGESTS "python3-scipy, python3-distributed")
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "lp_solve 5.5 from Python through the kestrix plug-in
${kestrix_about}
This package holds the Python 3 module kestrix: models with every lp_solve
command as a method, a one-call solve with the arguments of SciPy's
linprog and milp (sparse matrices with python3-scipy), every command
as the host's own call, and batches of models solved side by side on local
worker processes or a Dask cluster (python3-distributed).")
# Byte-compiled on installing and cleaned on removal, as Debian's Python
# packages are.
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python/postinst ${CMAKE_CURRENT_SOURCE_DIR}/packaging/python/prerm)

if(KESTRIX_OCTAVE)
  set(CPACK_COMPONENT_OCTAVE_DEPENDS kestrix)
  set(CPACK_DEBIAN_OCTAVE_PACKAGE_NAME octave-kestrix)
  set(CPACK_DEBIAN_OCTAVE_PACKAGE_SECTION math)
  # The gateway is built for one API version of Octave, which Octave's
  # package provides as octave-abi-N.
  set(CPACK_DEBIAN_OCTAVE_PACKAGE_DEPENDS "octave, octave-abi-${KESTRIX_OCTAVE_ABI}")
  set(CPACK_DEBIAN_OCTAVE_DESCRIPTION "lp_solve 5.5 for GNU Octave through the kestrix plug-in
${kestrix_about}
This package holds the Octave function kestrix, the MEX gateway to the
plug-in, with help for every command, and kestrix_lp, which solves a whole
problem in one call with the arguments of glpk(). Octave finds them with
no addpath or pkg load.")
endif()
include(CPack)
