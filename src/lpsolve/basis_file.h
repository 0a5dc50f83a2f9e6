// Basis files read by the plug-in around lp_solve's read_basis.
#pragma once

#include <memory_resource>
#include <string>

#include <lpsolve/lp_lib.h>

// read_basis of the file into the model, for a model with names or without:
// lp_solve's answer, and the text its NAME line carries after the keyword
// into info.
MYBOOL read_basis_file(lprec *lp, char *file_name, std::pmr::string &info);
