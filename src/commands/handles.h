// Handles and the library: the commands that create, delete and list models
// and answer lp_solve's version.
#pragma once

#include <cstdint>

#include <lpsolve/lp_lib.h>

// Stores a model that lp_solve returned under a new handle (ending the call
// with failure when it returned none) and routes its log to the host.
int32_t register_model(lprec *lp, const char *failure);

void lp_solve_version_command();
void make_lp_command();
void delete_lp_command();
void print_handle_command();
void copy_lp_command();
