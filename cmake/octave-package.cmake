# The Octave package's src/Makefile (octave/package/Makefile.in), written
# into the build by the plug-in's recipe: scripts/octave-pkg puts it in the
# package, where pkg install builds the plug-in with mkoctfile's compiler,
# GCC, beside the MEX gateway.
list(JOIN plugin_rooms " " PACKAGE_ROOMS)
list(JOIN plugin_solver_renames " " PACKAGE_SOLVER_RENAMES)
list(JOIN plugin_visibility " " PACKAGE_VISIBILITY)
list(JOIN plugin_gcc_flags " " PACKAGE_GCC_FLAGS)
list(JOIN plugin_link_flags " " PACKAGE_LINK_FLAGS)
set(PACKAGE_VERSION_SCRIPT ${plugin_version_script})
set(PACKAGE_CXX_STANDARD ${CMAKE_CXX_STANDARD})
set(PACKAGE_PIC ${CMAKE_CXX_COMPILE_OPTIONS_PIC})
configure_file(octave/package/Makefile.in octave-package/Makefile @ONLY)
