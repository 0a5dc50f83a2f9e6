# The Python package kestrix, installed as Debian's Python finds it with no
# pip: its modules and the command reference in dist-packages, and a
# dist-info for its version. It carries no library: it loads the installed
# host library and plug-in by their SONAMEs.
set(KESTRIX_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
  "Where the Python package kestrix goes, under the prefix")
file(GLOB kestrix_python_modules CONFIGURE_DEPENDS python/kestrix/*.py)
install(FILES ${kestrix_python_modules} docs/commands.json docs/solve-defaults.json
  DESTINATION ${KESTRIX_INSTALL_PYTHONDIR}/kestrix COMPONENT python)
file(GLOB kestrix_batch_modules CONFIGURE_DEPENDS python/kestrix/batch/*.py)
install(FILES ${kestrix_batch_modules} DESTINATION ${KESTRIX_INSTALL_PYTHONDIR}/kestrix/batch COMPONENT python)
configure_file(packaging/python/METADATA.in python/METADATA @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/python/METADATA
  DESTINATION ${KESTRIX_INSTALL_PYTHONDIR}/kestrix-${PROJECT_VERSION}.dist-info COMPONENT python)
install(FILES packaging/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-kestrix COMPONENT python)
