// What the Windows tests reach of the test bridge that Wine loads as
// lpsolve55.dll (bridge.c): its count of the models lp_solve holds, and its
// hold on a Linux library.
#pragma once

#include <windows.h>

namespace test_bridge {

// The bridge's export name; null unless lpsolve55.dll is loaded and is the bridge.
inline FARPROC export_named(const char *name) {
    HMODULE bridge = GetModuleHandleA("lpsolve55.dll");
    return bridge ? GetProcAddress(bridge, name) : nullptr;
}

template <class Function>
Function function(const char *name) {
    return reinterpret_cast<Function>(reinterpret_cast<void *>(export_named(name)));
}

inline bool is_loaded() { return export_named("bridge_open_models") != nullptr; }

inline int open_models() { return function<int(WINAPI *)()>("bridge_open_models")(); }

// Holds the Linux library file open while it lives.
class library {
public:
    explicit library(const char *file)
        : handle_(function<void *(WINAPI *)(const char *)>("bridge_hold_library")(file)) {}
    ~library() {
        if (handle_) function<void(WINAPI *)(void *)>("bridge_release_library")(handle_);
    }
    library(const library &) = delete;
    library &operator=(const library &) = delete;

    // What its function of no arguments returns, a text; null when it has none.
    const char *text(const char *function_name) const {
        if (!handle_) return nullptr;
        return function<const char *(WINAPI *)(void *, const char *)>("bridge_library_text")(handle_,
                                                                                            function_name);
    }

private:
    void *handle_;
};

}  // namespace test_bridge
