# The MEX gateway for GNU Octave and its .m files, installed where Octave
# looks with no addpath: the gateway, with its help beside it (where Octave
# reads a MEX file's help), in the site folder of Octave's API version for
# compiled functions; kestrix_lp and the command reference's help in a
# folder of the site folder for .m functions, which Octave puts on its path
# with its subfolders. With no plug-in beside it, the gateway loads the
# installed one by its SONAME, libkestrix.so.MAJOR.
find_program(MKOCTFILE mkoctfile REQUIRED)
find_program(OCTAVE_CONFIG octave-config REQUIRED)
find_package(Python3 COMPONENTS Interpreter REQUIRED)

function(octave_setting variable tool name)
  execute_process(COMMAND ${tool} -p ${name} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()
octave_setting(octave_home ${OCTAVE_CONFIG} OCTAVE_HOME)
octave_setting(octave_api ${OCTAVE_CONFIG} API_VERSION)
octave_setting(octave_oct_site ${OCTAVE_CONFIG} LOCALAPIOCTFILEDIR)
octave_setting(octave_m_site ${OCTAVE_CONFIG} LOCALFCNFILEDIR)
octave_setting(octave_includes ${MKOCTFILE} INCFLAGS)
# Octave's API version, which the gateway is built for (api-v57: 57).
string(REGEX REPLACE "^api-v" "" KESTRIX_OCTAVE_ABI ${octave_api})

file(RELATIVE_PATH octave_oct_site ${octave_home} ${octave_oct_site})
file(RELATIVE_PATH octave_m_site ${octave_home} ${octave_m_site})
set(KESTRIX_INSTALL_OCTFILEDIR ${octave_oct_site} CACHE STRING
  "Where the MEX gateway and its help go, under the prefix")
set(KESTRIX_INSTALL_MFILEDIR ${octave_m_site}/kestrix CACHE STRING
  "Where kestrix_lp and kestrix_commands go, under the prefix")

separate_arguments(octave_includes UNIX_COMMAND "${octave_includes}")
list(TRANSFORM octave_includes REPLACE "^-I" "")
add_library(kestrix_mex MODULE mex/kestrix.cpp)
target_include_directories(kestrix_mex SYSTEM PRIVATE ${octave_includes})
target_link_libraries(kestrix_mex PRIVATE kestrix_host_core)
target_compile_definitions(kestrix_mex PRIVATE KESTRIX_PLUGIN_MAJOR=${PROJECT_VERSION_MAJOR})
# As mkoctfile links a MEX file: its own symbols first; Octave's are
# resolved when Octave loads it.
target_link_options(kestrix_mex PRIVATE -Wl,-Bsymbolic)
set_target_properties(kestrix_mex PROPERTIES OUTPUT_NAME kestrix PREFIX "" SUFFIX .mex
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/mex)

# The help, generated from the command reference and the one-call solve's
# defaults.
set(octave_help ${CMAKE_CURRENT_BINARY_DIR}/mex/help)
set(octave_help_files kestrix.m kestrix_commands.m private/kestrix_lp_settings.m private/kestrix_lp_defaults.m)
list(TRANSFORM octave_help_files PREPEND ${octave_help}/)
add_custom_command(OUTPUT ${octave_help_files}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/mex/package/generate.py
          ${CMAKE_CURRENT_SOURCE_DIR}/docs/commands.json ${CMAKE_CURRENT_SOURCE_DIR}/docs/solve-defaults.json
          ${CMAKE_CURRENT_SOURCE_DIR}/mex/package/kestrix-help.in ${octave_help}
  DEPENDS mex/package/generate.py mex/package/kestrix-help.in docs/commands.json docs/solve-defaults.json
  VERBATIM)
add_custom_target(kestrix_octave_help ALL DEPENDS ${octave_help_files})

install(TARGETS kestrix_mex LIBRARY DESTINATION ${KESTRIX_INSTALL_OCTFILEDIR} COMPONENT octave)
install(FILES ${octave_help}/kestrix.m DESTINATION ${KESTRIX_INSTALL_OCTFILEDIR} COMPONENT octave)
file(GLOB octave_functions CONFIGURE_DEPENDS mex/inst/*.m)
install(FILES ${octave_functions} ${octave_help}/kestrix_commands.m
  DESTINATION ${KESTRIX_INSTALL_MFILEDIR} COMPONENT octave)
install(DIRECTORY ${octave_help}/private mex/inst/private DESTINATION ${KESTRIX_INSTALL_MFILEDIR} COMPONENT octave)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/octave-kestrix COMPONENT octave)
