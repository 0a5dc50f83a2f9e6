// How kestrix-run shows a value: its name, then the value.
#pragma once

#include <string>

#include "core.h"

namespace kestrix_run {

// "x = 36", or "x =" and the rows of a matrix in aligned columns. Texts are
// quoted as in a script, other empty values show their shape, and int and
// float values are tagged "(int)" and "(float)" after the name.
std::string show_value(const std::string &name, const kestrix_host::value &v);

// A number in at most 15 significant digits (8 for a float), as a numerical
// environment's long format shows it, so the last bits of rounding stay
// hidden; Inf, -Inf and NaN by name.
std::string show_number(double number, int type);

}  // namespace kestrix_run
