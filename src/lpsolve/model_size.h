// How large lp_solve can let a model grow, and whether the process can still
// get the memory for it. lp_solve 5.5.2.5 checks neither: its size arithmetic
// overflows near INT32_MAX rows or columns (make_lp loops forever from
// 2147478952 rows), and it dereferences its own failed allocations.
#pragma once

#include <cstdint>

// Rows and columns, each and together, stay this far below INT32_MAX, out of
// reach of lp_solve's growth steps.
constexpr int64_t largest_model_dimension = INT32_MAX - 65536;

bool dimensions_fit(int64_t rows, int64_t columns);

// Ends the call with "Out of memory." when a model of this size needs more
// memory than the process can still get (its address-space limit, the
// memory and swap the system has available), before lp_solve tries.
void ensure_memory_for(int64_t rows, int64_t columns, int64_t nonzeros);
