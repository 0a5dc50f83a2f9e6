/*
 * Wraps the system's dynamic loader, the Win32 calls on Windows and the dlopen family elsewhere,
 * behind one set of functions that pass a library as a void pointer and a path as a std::string.
 * Both folder queries ask the system for a module's file name and cut it with folder_of, and they
 * answer "." where the system fails. On Windows, names and messages cross between UTF-8 and UTF-16
 * through wide and utf8.
 */
#include "library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>
#endif

namespace kestrix_host {

namespace {

bool is_separator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

// The folder part of a file name; a root keeps its separator ("/", "C:\").
std::string folder_of(const std::string &file) {
    // Ends one past the last separator, so 0 means there is none: "/usr/lib/a.so" gives slash 9
    // and end 8, hence "/usr/lib".
    std::size_t slash = file.size();
    while (slash > 0 && !is_separator(file[slash - 1])) --slash;
    if (slash == 0) return ".";
    std::size_t end = slash - 1;
    bool is_root = end == 0;
#if defined(_WIN32)
    // "C:\a.dll" has end 2 and keeps three characters, since "C:" alone means the current folder
    // of that drive.
    is_root = is_root || (end == 2 && file[1] == ':');
#endif
    return file.substr(0, is_root ? end + 1 : end);
}

}  // namespace

#if defined(_WIN32)
// Names are UTF-8 on the host core's side, UTF-16 on the system's.
namespace {

std::wstring wide(const std::string &text) {
    // The first call only measures. The length is passed explicitly, so the size counts no
    // terminator.
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

std::string utf8(const wchar_t *text, int length) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// "error N: the system's text for N".
std::string system_message(DWORD code) {
    wchar_t *text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; LocalFree
    // returns it. On failure the length is 0 and the message is just "error N".
    DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // System texts usually end in a period and a line break, which would spoil a message built
    // around them.
    while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L'.'))
        --length;
    std::string message = "error " + std::to_string(code);
    if (length) message += ": " + utf8(text, static_cast<int>(length));
    LocalFree(text);
    return message;
}

std::string folder_of_file_of(HMODULE module) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return ".";
        // A name that does not fit is cut and the length equals the buffer size, so only a smaller
        // length proves the name whole; otherwise the buffer doubles.
        if (length < name.size()) return folder_of(utf8(name.data(), static_cast<int>(length)));
        name.resize(name.size() * 2);
    }
}

}  // namespace

void *open_library(const std::string &path, std::string &error) {
    HMODULE library = LoadLibraryW(wide(path).c_str());
    if (!library) error = path + ": " + system_message(GetLastError());
    return reinterpret_cast<void *>(library);
}

void *library_symbol(void *library, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

// FreeLibrary's last release runs DllMain's process detach, the unload notice.
void close_library(void *library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string folder_of_module(const void *address) {
    HMODULE module = nullptr;
    // The flags make the name parameter an address and leave the reference count alone, so there
    // is no handle to free here.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<const wchar_t *>(address), &module))
        return ".";
    return folder_of_file_of(module);
}

// A null module stands for the program's own executable.
std::string folder_of_program() { return folder_of_file_of(nullptr); }

#else

void *open_library(const std::string &path, std::string &error) {
    // RTLD_NOW makes an unresolved function fail here, with a reason, and not in the middle of a
    // later call.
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
    // readlink writes no terminator, so the string is built from the length.
    return folder_of(std::string(path, static_cast<std::size_t>(length)));
}

#endif

}  // namespace kestrix_host
