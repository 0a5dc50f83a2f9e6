// Writing the n x n test model, its columns named: write_lp and
// write_freemps through the host (names checked, the file replaced whole)
// beside lp_solve writing the same file itself.
#include <cstdio>
#include <string>

#include <unistd.h>

#include <lpsolve/lp_lib.h>

#include "support.h"

namespace {

using namespace bench;

// The caller owns the model and must pass it to delete_lp. Columns count from 1, and the temporary
// name string lives until set_col_name has returned.
lprec *named_model(int n) {
    lprec *lp = static_cast<lprec *>(test_model_build(n));
    for (int j = 1; j <= n; ++j) set_col_name(lp, j, &("x" + std::to_string(j))[0]);
    return lp;
}

// The process id keeps simultaneous runs from writing to each other's file.
std::string file_for(const char *command) {
    return "/tmp/kestrix-bench-" + std::to_string(getpid()) + "-" + command;
}

// Takes the size of the last file written for every iteration, since each one writes the same
// model, then removes the file.
void count_bytes(benchmark::State &state, const std::string &file) {
    if (std::FILE *written = std::fopen(file.c_str(), "rb")) {
        std::fseek(written, 0, SEEK_END);
        state.SetBytesProcessed(state.iterations() * std::ftell(written));
        std::fclose(written);
    }
    std::remove(file.c_str());
}

// The model read into the plug-in from lp_solve's own LP file of it.
template <const char *command>
void write_gateway(benchmark::State &state) {
    const std::string file = file_for(command);
    lprec *lp = named_model(static_cast<int>(state.range(0)));
    // This file only carries the model into the plug-in; the timed writes then replace it under
    // the same path.
    write_lp(lp, &std::string(file)[0]);
    delete_lp(lp);
    plugin host;
    if (!host_call(host, {"read_lp", file}, state)) return;
    // Built once outside the loop, so that only the host calls are timed.
    const arguments write = {command, 0, file};
    for (auto _ : state)
        if (!host_call(host, write, state)) break;
    count_bytes(state, file);
}

template <const char *command, MYBOOL(__WINAPI *write)(lprec *, char *)>
void write_direct(benchmark::State &state) {
    std::string file = file_for(command);
    lprec *lp = named_model(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!direct_ok(write(lp, &file[0]), command, state)) break;
    // The loop has ended, so neither this nor the size lookup counts towards the time.
    delete_lp(lp);
    count_bytes(state, file);
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char write_lp_command[] = "write_lp";
constexpr char write_freemps_command[] = "write_freemps";

// The initializer runs at program start and registers the four cases; the 0 merely gives the
// constant a value.
const int registered = [] {
    for (auto *b : {paired("write_lp", "gateway", write_gateway<write_lp_command>),
                    paired("write_lp", "direct", write_direct<write_lp_command, write_lp>),
                    paired("write_freemps", "gateway", write_gateway<write_freemps_command>),
                    paired("write_freemps", "direct", write_direct<write_freemps_command, write_freemps>)})
        b->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.5);
    return 0;
}();

}  // namespace
