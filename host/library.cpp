#include "library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace kestrix_host {

namespace {

std::string folder_of(const std::string &file) {
    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

void *open_library(const std::string &path, std::string &error) {
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) error = dlerror();
    return library;
}

void *library_symbol(void *library, const char *name) { return dlsym(library, name); }

void close_library(void *library) { dlclose(library); }

std::string folder_of_module(const void *address) {
    Dl_info module;
    if (!dladdr(address, &module) || !module.dli_fname) return ".";
    return folder_of(module.dli_fname);
}

std::string folder_of_program() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    return folder_of(std::string(path, static_cast<std::size_t>(length)));
}

}  // namespace kestrix_host
