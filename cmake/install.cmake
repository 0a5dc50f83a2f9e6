# Installing kestrix: the plug-in under its versioned names, kestrix-run and
# its man page, the header, the documents and examples, and the files by
# which C and C++ builds find the plug-in (CMake's package files and
# kestrix.pc). Every destination is relative to the prefix, so
# `cmake --install build --prefix P` and the Debian packages (debian/rules)
# follow the same rules. The Python and Octave packages are built from
# python/ and octave/.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# libkestrix.so.1.0.0, its SONAME libkestrix.so.1, which the hosts load, and
# the link libkestrix.so that builds link with.
set_target_properties(kestrix PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(kestrix INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

# kestrix-run looks for the plug-in under its SONAME, the host interface it
# was built for: beside itself (this build tree), then in the library folder
# of the prefix it is installed in.
file(RELATIVE_PATH kestrix_libdir_from_bindir
  ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
target_compile_definitions(kestrix-run PRIVATE
  KESTRIX_PLUGIN_NAME="$<TARGET_SONAME_FILE_NAME:kestrix>"
  KESTRIX_LIBDIR_FROM_BINDIR="${kestrix_libdir_from_bindir}")

# The Debian packages take their version from debian/changelog, whose first
# entry must be this version's.
file(STRINGS debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kestrix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS debian/changelog)

# The man page names the version.
configure_file(docs/kestrix-run.1 kestrix-run.1 @ONLY)

install(TARGETS kestrix EXPORT kestrix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS kestrix-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES include/kestrix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrix-run.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The command reference and the guides, where the README links them.
file(GLOB kestrix_guides ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${kestrix_guides} docs/commands.json DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# find_package(kestrix): the imported target kestrix::kestrix (the plug-in
# and its header), and a version file that takes the same major version.
set(kestrix_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/kestrix)
install(EXPORT kestrix NAMESPACE kestrix:: FILE kestrixConfig.cmake DESTINATION ${kestrix_cmake_dir})
write_basic_package_version_file(kestrixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrixConfigVersion.cmake DESTINATION ${kestrix_cmake_dir})

# kestrix.pc names the prefix, which `cmake --install --prefix` picks at
# install time, so it is written then.
install(CODE "
  set(PROJECT_VERSION ${PROJECT_VERSION})
  set(CMAKE_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  set(CMAKE_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/kestrix.pc.in ${CMAKE_CURRENT_BINARY_DIR}/kestrix.pc @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
