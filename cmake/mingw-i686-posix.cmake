# The Windows test host's cross-build: as mingw-i686.cmake, with MinGW-w64's
# compilers of the POSIX thread model (g++-mingw-w64-i686-posix), whose C++
# runtime has the std::mutex and std::condition_variable that the host core
# and googletest use. Programs are linked statically, so they need no runtime
# DLLs of the compiler.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
