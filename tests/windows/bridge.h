/* The bridge that Wine loads as lpsolve55.dll for the Windows tests: each
 * export takes the standard call model of lp_solve's Windows DLL and calls
 * Debian's i386 lp_solve, built for Linux with the C call model. This file is
 * compiled as plain Linux code, so lp_lib.h declares the native functions. */
#ifndef KESTRIX_BRIDGE_H
#define KESTRIX_BRIDGE_H

#include <lpsolve/lp_lib.h>

/* How Windows code calls an export: arguments popped by the callee, and a
 * stack that may be aligned to 4 bytes only, where Linux code expects 16. */
#define BRIDGE_EXPORT __attribute__((stdcall, force_align_arg_pointer))
/* How the bridge calls a Windows function handed to it. */
#define WINDOWS_CALL __attribute__((stdcall))

/* Counts a model made by lp_solve as open until it is deleted; passes it on. */
lprec *bridge_adopt(lprec *lp);

#endif
