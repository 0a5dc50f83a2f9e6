# Installing kestrix: the plug-in under its versioned names, kestrix-run and
# its man page, the header, the documents and examples, and the files by
# which C and C++ builds find the plug-in (CMake's package files and
# kestrix.pc), and the host core's C interface. Every destination is
# relative to the prefix, so `cmake --install build --prefix P` and the
# Debian packages (package.cmake) follow the same rules. What is installed
# here is the package kestrix's; the Python and Octave parts (python.cmake,
# octave.cmake) are packages of their own.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kestrix)

# libkestrix.so.1.0.0, its SONAME libkestrix.so.1, and the plain
# libkestrix.so that hosts dlopen by name.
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

# The man page (which names the version) and the Debian changelog go in
# compressed, as Debian has them. The changelog's first entry is this
# version's.
function(kestrix_gzip source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9n < ${source} > ${output} DEPENDS ${source})
endfunction()
configure_file(docs/kestrix-run.1 kestrix-run.1 @ONLY)
kestrix_gzip(${CMAKE_CURRENT_BINARY_DIR}/kestrix-run.1 kestrix-run.1.gz)
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kestrix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
kestrix_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog.gz)
add_custom_target(kestrix_compressed_docs ALL DEPENDS kestrix-run.1.gz changelog.gz)

install(TARGETS kestrix EXPORT kestrix LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS kestrix-run RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The host core behind its C interface, through which foreign-function hosts
# (the Python package) load the plug-in: a runtime library, under its SONAME
# alone, as no header of it is installed to build against.
set_target_properties(kestrix_host_c PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
install(TARGETS kestrix_host_c LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(FILES include/kestrix.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kestrix-run.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The documents, one line each.
set(kestrix_documents
  README.md
  packaging/copyright
  ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${kestrix_documents} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The command reference and the guides, where the README links them.
file(GLOB kestrix_guides ${CMAKE_CURRENT_SOURCE_DIR}/docs/*.md)
install(FILES ${kestrix_guides} docs/commands.json DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# What lintian is told to accept of this package, and why.
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME kestrix)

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
