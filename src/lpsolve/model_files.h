// Model files read and written by the plug-in around lp_solve's own readers
// and writers.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <string>

#include <lpsolve/lp_lib.h>

// read_MPS (fixed) or read_freeMPS of the file with these options; none when
// the file cannot be read, holds a NUL byte, is larger than 1 GiB, lp_solve
// refuses it, or its SOS sections are not in the form lp_solve writes, after
// COLUMNS, with sets add_SOS would take (lp_solve 5.5.2.5 crashes on others).
lprec *read_mps_file(const char *file_name, int options, bool free_format);

// The longest name an LP file may hold. lp_solve 5.5.2.5's LP reader writes
// the names it warns about into a message buffer it overruns (crashing) for a
// name of 197 characters given a zero coefficient, and other messages of its
// hold names too: the plug-in reads and writes no LP file with a longer name.
constexpr std::size_t longest_lp_name = 160;

// read_LP of the file; none when the file cannot be read, holds a NUL byte,
// is larger than 1 GiB, holds a name longer than longest_lp_name, lp_solve
// refuses it, or it has an SOS section and no column before it or a set
// whose members name no column (lp_solve 5.5.2.5 crashes on all three).
lprec *read_lp_file(const char *file_name, int verbosity, char *model_name);

// The same readers on a model's file text instead of a file, with the file
// readers' checks (a text with a NUL byte never reaches them).
lprec *read_mps_from_text(std::string text, int options, bool free_format);
lprec *read_lp_from_text(std::string text, int verbosity, char *model_name);

// The text lp_solve's writers write, byte for byte, appended to text: LP
// (write_lpex), or MPS of MPS_writefileex's type. False when lp_solve refuses.
MYBOOL write_lp_text(lprec *lp, std::pmr::string &text);
MYBOOL write_mps_text(lprec *lp, int type, std::pmr::string &text);

enum class model_format { lp, fixed_mps, free_mps };

// Writes the model as lp_solve's write_lp, write_mps or write_freemps do,
// noticing every write and close error. A model with a name the format's
// reader would not take back as written is not written. A regular file (the
// one its symbolic links lead to) is written as a new file beside it, with
// its owner and permissions, that replaces it; one with other hard links, an
// owner that cannot be kept, or in a folder that may not be written to is
// rewritten in place once the new text is known and has room on the disk. A
// device or a pipe is written as lp_solve would. True only when every byte
// was written; a false answer leaves the file that was there.
MYBOOL write_model_file(lprec *lp, const char *file_name, model_format format);
