// What the benchmarks share: registration of paired cases, host calls that
// stop a benchmark on a refusal, the test matrix and memory probes.
//
// Every case is registered as "<case>/<variant>". Variant "gateway" runs
// through the host core and the loaded plug-in, "entry" calls the
// gateway's entry in this process with a minimal host, and variants starting
// with "direct" make the same lp_solve calls straight from C++. After the run
// the reporter prints each gateway and entry time against every direct
// baseline of its case and size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core.h"
#include "test_model.h"

namespace bench {

using kestrix_host::value;

// The host core on this build's plug-in.
class plugin : public kestrix_host::core {
public:
    plugin() : core(KESTRIX_PLUGIN) {}
};
using arguments = std::vector<value>;

benchmark::internal::Benchmark *paired(const char *case_name, const char *variant,
                                       void (*function)(benchmark::State &));

// A call through the host; a refused call stops the benchmark with its
// message (false), so a broken case never reports a time.
bool host_call(plugin &host, const arguments &args, benchmark::State &state);
// The same for a direct lp_solve call's true/false answer.
bool direct_ok(bool answer, const char *what, benchmark::State &state);

// The gateway's entry linked into this program, called with the least a host
// can do: descriptors made once, each result malloc'd and freed after the
// call, and a raise that leaves by longjmp as the host's does.
class minimal_host {
public:
    explicit minimal_host(const arguments &args);
    // False when the entry raised; answer receives result 0's first element.
    bool call(double *answer = nullptr);
    // Sets the call record as the entry does, without entering.
    void make_current(value_descriptor *result);

private:
    struct slot {
        value_descriptor *descriptor;
        unsigned char unused[KESTRIX_SLOT_SIZE - sizeof(value_descriptor *)];
    };
    arguments args_;
    std::vector<value_descriptor> descriptors_;
    std::vector<slot> slots_;
};

// ---- the test matrix of test_model.h, for C++
struct sparse_line {
    std::vector<double> values;
    std::vector<int> numbers;
};
sparse_line test_line(int n, int i);
int line_pool(int n);
// The line as `length` dense elements, position p at element p - first.
std::vector<double> dense_line(const sparse_line &line, int length, int first);

// The n x n test matrix, column by column, as one host value.
value test_matrix(int n);

// ---- memory
// Heap bytes in use (mallinfo2), and the resident set now and at its peak
// since reset_peak_rss(), in kB.
int64_t heap_in_use();
int64_t rss_kb();
int64_t peak_rss_kb();
void reset_peak_rss();

}  // namespace bench
