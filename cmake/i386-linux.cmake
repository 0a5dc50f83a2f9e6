# 32-bit x86 Linux build on a 64-bit Debian machine: g++-multilib's -m32,
# against lp_solve's and colamd's i386 archives and a 32-bit googletest, all
# of which scripts/prepare-i386 puts under KESTRIX_I386_ROOT in the build tree.
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
# colamd's i386 archive is not wholly position-independent: its symbols stay
# inside each library that links it, so the linker binds them without text
# relocations.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--exclude-libs,libcolamd.a:libsuitesparseconfig.a")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-Wl,--exclude-libs,libcolamd.a:libsuitesparseconfig.a")
if(KESTRIX_I386_ROOT)
  set(i386_lib ${KESTRIX_I386_ROOT}/usr/lib)
  set(LPSOLVE_INCLUDE_DIR ${KESTRIX_I386_ROOT}/usr/include CACHE PATH "lp_solve's i386 headers")
  set(LPSOLVE_PIC_LIBRARY ${i386_lib}/liblpsolve55_pic.a CACHE FILEPATH "lp_solve's i386 archive")
  # colamd's static archive calls into SuiteSparse's configuration archive.
  set(COLAMD_LIBRARY
      "${i386_lib}/i386-linux-gnu/libcolamd.a;${i386_lib}/i386-linux-gnu/libsuitesparseconfig.a"
      CACHE STRING "colamd's i386 archives")
  list(APPEND CMAKE_PREFIX_PATH ${KESTRIX_I386_ROOT}/googletest)
endif()
