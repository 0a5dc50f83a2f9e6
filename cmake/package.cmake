# The Debian package kestrix_VERSION_ARCH.deb (make deb): everything
# install.cmake installs, under /usr. Its dependencies are what the plug-in
# and kestrix-run link dynamically, found by dpkg-shlibdeps; lp_solve itself
# is inside the plug-in.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrix)
set(CPACK_PACKAGE_VENDOR "the kestrix developers")
set(CPACK_PACKAGE_CONTACT "kestrix maintainers <maintainers@users.noreply.c-seed-7734b7a8.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lp_solve 5.5 for MATLAB-like hosts through one plug-in entry")
set(CPACK_PACKAGE_DESCRIPTION [=[
kestrix is a plug-in library that gives a MATLAB-like numerical host the
whole programming interface of the lp_solve 5.5 linear and mixed-integer
programming library through one exported entry: 213 commands that build,
change, solve, read back, save and print models kept under small integer
handles. lp_solve is linked into the plug-in.

The package holds the plug-in libkestrix.so with its header, the script
runner kestrix-run, and the files by which CMake (find_package) and
pkg-config find the plug-in.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The library cache is rebuilt through dpkg's ldconfig trigger. (CPack also
# writes a postinst and postrm that call ldconfig whenever a library lies in
# /usr/lib; no setting of this CMake turns them off.)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/packaging/triggers)
set(CPACK_STRIP_FILES ON)
# Installed with DESTDIR, so that kestrix.pc is written for /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
