# The host core and the test suite for 32-bit Windows, run under Wine against
# the kestrix.dll that `make dll` built apart and the test bridge that Wine
# loads as lpsolve55.dll (scripts/wine-bridge), both found in the folder the
# tests run in. The bridge hands file and library names to Linux's lp_solve,
# which opens them itself: the test data, the test XLI and BFP (i386 Linux
# libraries beside the bridge, in KESTRIX_WINE_NATIVE) and the scratch files
# are named by Linux paths, which the Windows side reads on drive Z:, the root
# of the Linux file system, where the tests run. The scratch files go to a
# folder of this build: Windows process numbers, which name some of them, start
# afresh with every Wine server.
set(KESTRIX_WINE_NATIVE "" CACHE PATH "Folder of the i386 Linux test XLI and BFP")
if(NOT KESTRIX_WINE_NATIVE)
  message(FATAL_ERROR "KESTRIX_WINE_NATIVE names no folder")
endif()
find_package(GTest REQUIRED)
set(scratch_folder ${CMAKE_BINARY_DIR}/scratch)
file(MAKE_DIRECTORY ${scratch_folder})

add_library(kestrix_host_core STATIC host/core.cpp host/library.cpp)
target_include_directories(kestrix_host_core PUBLIC include host)
# Keeps OLE's VT_* names, which clash with the host's, out of <windows.h>.
target_compile_definitions(kestrix_host_core PUBLIC WIN32_LEAN_AND_MEAN)

add_library(kestrix_host STATIC tests/host/reference_host.cpp)
target_include_directories(kestrix_host PUBLIC tests/host)
target_link_libraries(kestrix_host PUBLIC kestrix_host_core)
target_compile_definitions(kestrix_host PRIVATE KESTRIX_DEFAULT_LIBRARY="kestrix.dll")

add_library(kestrix_host_c STATIC host/host_c.cpp)
target_link_libraries(kestrix_host_c PUBLIC kestrix_host_core)

# Every suite but the runner's (kestrix-run is not built for Windows), and
# the Windows suite, whose main holds the bridge for the whole run.
file(GLOB host_test_sources CONFIGURE_DEPENDS tests/*_test.cpp tests/windows/*.cpp)
list(REMOVE_ITEM host_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/tests/runner_test.cpp)
add_executable(kestrix_tests ${host_test_sources})
target_include_directories(kestrix_tests PRIVATE tests ${LPSOLVE_INCLUDE_DIR})
target_link_libraries(kestrix_tests PRIVATE kestrix_host kestrix_host_c GTest::gtest)
target_compile_definitions(kestrix_tests PRIVATE
  KESTRIX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
  KESTRIX_REFERENCE="${CMAKE_CURRENT_SOURCE_DIR}/docs/commands.json"
  KESTRIX_TEST_TEMP="${scratch_folder}"
  KESTRIX_TEST_XLI="${KESTRIX_WINE_NATIVE}/xli_recorder"
  KESTRIX_TEST_XLI_FILE="${KESTRIX_WINE_NATIVE}/libxli_recorder.so"
  KESTRIX_TEST_BFP="${KESTRIX_WINE_NATIVE}/bfp_lusol")

# The solver threads' fault catching, which lives in the plug-in: its own
# sources with their test, no lp_solve.
add_executable(kestrix_thread_tests tests/internal/threads_test.cpp src/gateway/threads.cpp)
target_include_directories(kestrix_thread_tests PRIVATE src)
target_link_libraries(kestrix_thread_tests PRIVATE GTest::gtest_main)
