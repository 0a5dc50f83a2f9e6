// Loading the plug-in: the one part of the host core that is the platform's.
#pragma once

#include <string>

namespace kestrix_host {

// The library at path, loaded now with its symbols kept to itself; null with
// the system's reason in error when it cannot be loaded.
void *open_library(const std::string &path, std::string &error);
void *library_symbol(void *library, const char *name);
// Unloading runs the library's unload notice.
void close_library(void *library);

// The folder of the loaded module (library, MEX file) that holds address,
// without a trailing separator; "." when the system cannot tell.
std::string folder_of_module(const void *address);
// The folder of the running program; "." when the system cannot tell.
std::string folder_of_program();

}  // namespace kestrix_host
