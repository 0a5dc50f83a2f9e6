// Model files read by the plug-in around lp_solve's own readers.
#pragma once

#include <lpsolve/lp_lib.h>

// read_MPS (fixed) or read_freeMPS of the file with these options; none when
// the file cannot be read, lp_solve refuses it, or its SOS sections are not
// in the form lp_solve writes (lp_solve 5.5.2.5 crashes on others).
lprec *read_mps_file(const char *file_name, int options, bool free_format);
