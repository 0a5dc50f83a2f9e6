// Model files read and written by the plug-in around lp_solve's own readers
// and writers.
#pragma once

#include <memory_resource>
#include <string>

#include <lpsolve/lp_lib.h>

// read_MPS (fixed) or read_freeMPS of the file with these options; none when
// the file cannot be read, lp_solve refuses it, or its SOS sections are not
// in the form lp_solve writes (lp_solve 5.5.2.5 crashes on others).
lprec *read_mps_file(const char *file_name, int options, bool free_format);
// The same readers on a model's file text instead of a file: read_mps_file's
// checks for MPS, read_LP's reading for LP.
lprec *read_mps_from_text(std::string text, int options, bool free_format);
lprec *read_lp_from_text(std::string text, int verbosity, char *model_name);

// The text lp_solve's writers write, byte for byte, appended to text: LP
// (write_lpex), or MPS of MPS_writefileex's type. False when lp_solve refuses.
MYBOOL write_lp_text(lprec *lp, std::pmr::string &text);
MYBOOL write_mps_text(lprec *lp, int type, std::pmr::string &text);

enum class model_format { lp, fixed_mps, free_mps };

// Writes the model as lp_solve's write_lp, write_mps or write_freemps do,
// through a stream of the plug-in's that notices every write and close
// error. A regular file is written beside its place and renamed over it on
// success, so a failed write leaves what was there; anything else (a device,
// a pipe, a file in a folder that may not be written to) is written in place.
// True only when every byte was written.
MYBOOL write_model_file(lprec *lp, const char *file_name, model_format format);
