# kestrix.dll for 32-bit Windows: the plug-in's objects linked against an
# import library for the solver's lpsolve55.dll. The import library lists only
# the solver functions the objects call, read from their undefined symbols, so
# it follows the sources as commands are added.
target_compile_definitions(kestrix_objects PRIVATE
  WIN32                 # lp_solve's headers choose their Windows call model by it
  WIN32_LEAN_AND_MEAN)  # keeps OLE's VT_* names, which clash with the host's, out
target_compile_options(kestrix_objects PRIVATE -Werror)

set(solver_def ${CMAKE_BINARY_DIR}/lpsolve55.def)
set(solver_import_library ${CMAKE_BINARY_DIR}/liblpsolve55.dll.a)
add_custom_command(OUTPUT ${solver_def} ${solver_import_library}
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/solver-imports ${CMAKE_NM} ${solver_def}
          $<TARGET_OBJECTS:kestrix_objects>
  # -k: the DLL exports each stdcall function under its plain name.
  COMMAND ${CMAKE_DLLTOOL} -k -d ${solver_def} -l ${solver_import_library} -D lpsolve55.dll
  DEPENDS kestrix_objects $<TARGET_OBJECTS:kestrix_objects>
          ${CMAKE_SOURCE_DIR}/scripts/solver-imports
  COMMAND_EXPAND_LISTS VERBATIM)
add_custom_target(solver_import_library DEPENDS ${solver_import_library})

# No runtime DLLs of the compiler: beside kestrix.dll a user needs lpsolve55.dll only.
add_library(kestrix MODULE $<TARGET_OBJECTS:kestrix_objects>)
add_dependencies(kestrix solver_import_library)
target_link_libraries(kestrix PRIVATE ${solver_import_library})
target_link_options(kestrix PRIVATE -static-libgcc -static-libstdc++ -s
                                    -Wl,--no-undefined -Wl,--fatal-warnings)
set_target_properties(kestrix PROPERTIES PREFIX "")
