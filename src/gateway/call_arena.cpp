// The per-call scratch arena: a monotonic resource released wholesale.
#include "gateway.h"

namespace {

std::pmr::monotonic_buffer_resource *arena = nullptr;

}  // namespace

std::pmr::memory_resource *call_arena() {
    if (!arena) arena = new std::pmr::monotonic_buffer_resource(std::pmr::new_delete_resource());
    return arena;
}

void release_call_arena() {
    if (arena) arena->release();
}

void free_call_arena() {
    delete arena;
    arena = nullptr;
}
