// The shared benchmark pieces, and main: Google Benchmark's console report
// followed by the table of gateway-to-direct ratios.
#include "support.h"

#include <malloc.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "gateway/gateway.h"

namespace bench {

namespace {

// The cases registered in pairs: only these enter the table of ratios.
std::set<std::string> &paired_cases() {
    // Built on first use, so registrations made while other files' statics are being initialised
    // find the set ready, whatever order those files start in.
    static std::set<std::string> cases;
    return cases;
}

}  // namespace

benchmark::internal::Benchmark *paired(const char *case_name, const char *variant,
                                       void (*function)(benchmark::State &)) {
    // Both variants of a case insert the same name and the set holds it once. ReportRuns looks a
    // case up by the text before the first slash, so case_name must not contain one.
    paired_cases().insert(case_name);
    return benchmark::RegisterBenchmark((std::string(case_name) + "/" + variant).c_str(), function)
        ->DisplayAggregatesOnly(true);
}

bool host_call(plugin &host, const arguments &args, benchmark::State &state) {
    kestrix_host::call_result outcome = host.call(args);
    if (outcome.ok()) return true;
    // SkipWithError only marks the run as failed and does not leave the function, so the caller
    // has to break out of its timing loop on false.
    state.SkipWithError(outcome.error.c_str());
    return false;
}

bool direct_ok(bool answer, const char *what, benchmark::State &state) {
    if (!answer) state.SkipWithError(what);
    return answer;
}

// ---- the minimal host

namespace {

// One jump target for the whole program, overwritten by each enter: entries must not nest or run
// on two threads, and a jump is valid only while that enter is still running.
std::jmp_buf leave_call;

value_descriptor *resolve(void *slot) {
    value_descriptor *d;
    // The descriptor pointer is the slot's first member, so copying the leading bytes recovers it
    // without treating the opaque slot as another type.
    std::memcpy(&d, slot, sizeof d);
    return d;
}
void alloc(value_descriptor *d) {
    std::size_t bytes = static_cast<std::size_t>(d->rows) * d->cols * kestrix_host::element_size(d->type);
    // An empty result still asks for one byte, because malloc(0) may answer null and data would
    // then look unallocated.
    d->data = std::malloc(bytes ? bytes : 1);
}
void release(value_descriptor *d) {
    std::free(d->data);
    d->data = nullptr;
}
// Drops the name and message; the caller of enter learns only that the entry raised. The jump runs
// no destructors in the frames it leaves.
[[noreturn]] void raise(const char *, const char *) { std::longjmp(leave_call, 1); }
int print(const char *, const char *) { return 0; }

bool enter(int32_t arg_count, value_descriptor *result, void *args) {
    // Zero on the way in, 1 when raise jumps back. The result lives in the caller's frame, so what
    // the entry wrote to it before raising is still readable afterwards.
    if (setjmp(leave_call) != 0) return false;
    kestrix(arg_count, 1, result, args, resolve, alloc, release, raise, print);
    return true;
}

}  // namespace

minimal_host::minimal_host(const arguments &args) : args_(args), descriptors_(args.size()), slots_(args.size()) {
    // Slots point into descriptors_, and descriptors into the storage that args_ shares. The
    // vectors get their full size in the initialiser list and must not be resized later, or these
    // pointers dangle.
    for (std::size_t k = 0; k < args.size(); ++k) {
        descriptors_[k] = value_descriptor{};
        descriptors_[k].rows = args_[k].rows();
        descriptors_[k].cols = args_[k].cols();
        descriptors_[k].type = args_[k].type();
        descriptors_[k].data = const_cast<void *>(args_[k].data());
        slots_[k].descriptor = &descriptors_[k];
    }
}

bool minimal_host::call(double *answer) {
    value_descriptor result{};
    bool returned = enter(static_cast<int32_t>(slots_.size()), &result, slots_.data());
    // Anything but a non-empty double result reads as 0, and after a raise answer is left as it
    // was.
    if (returned && answer)
        *answer = result.type == VT_DOUBLE && result.rows * result.cols > 0 ? *static_cast<double *>(result.data) : 0;
    // Runs after a raise too: a result allocated before it is freed here, and one never allocated
    // is null, which free ignores.
    std::free(result.data);
    return returned;
}

// Nothing here arms leave_call, so code run under this record must not raise. The record points at
// this object's slots, which must outlive its use.
void minimal_host::make_current(value_descriptor *result) {
    ::call = call_record{static_cast<int32_t>(slots_.size()), 1, result, slots_.data(), resolve, alloc,
                         release, raise, print};
}

// ---- the test matrix

sparse_line test_line(int n, int i) {
    sparse_line line;
    // test_model_line writes exactly this many entries to each array and cannot check their
    // length, so both are sized first.
    line.values.resize(static_cast<std::size_t>(test_model_count(n)));
    line.numbers.resize(line.values.size());
    test_model_line(n, i, line.values.data(), line.numbers.data());
    return line;
}

int line_pool(int n) { return test_model_pool(n); }

std::vector<double> dense_line(const sparse_line &line, int length, int first) {
    // Every position must lie in first .. first + length - 1. With first 1, position 3 lands in
    // element 2; with first 0 and length n + 1 it lands in element 3, leaving element 0 free as
    // lp_solve's row arrays expect.
    std::vector<double> dense(static_cast<std::size_t>(length), 0.0);
    for (std::size_t e = 0; e < line.values.size(); ++e)
        dense[static_cast<std::size_t>(line.numbers[e] - first)] = line.values[e];
    return dense;
}

value test_matrix(int n) {
    std::vector<double> column_major(static_cast<std::size_t>(n) * n, 0.0);
    int pool = line_pool(n);
    for (int j = 0; j < n; ++j) {
        // Lines repeat after pool columns: for n = 2000 the pool is 500, so column 500 equals
        // column 0. Positions count from 1, so for n = 200 an entry at position 5 of column 3 goes
        // to 3 * 200 + 5 - 1 = 604.
        sparse_line column = test_line(n, j % pool);
        for (std::size_t e = 0; e < column.values.size(); ++e)
            column_major[static_cast<std::size_t>(j) * n + column.numbers[e] - 1] = column.values[e];
    }
    return value::reals(n, n, std::move(column_major));
}

// ---- memory

int64_t heap_in_use() {
    struct mallinfo2 info = mallinfo2();
    // Large blocks are mapped separately and counted in hblkhd, not uordblks, so both are needed
    // for a true total.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

namespace {

int64_t status_kb(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon keeps a field from matching a longer name that starts the same way. stoll then
    // skips the padding and stops before the unit; -1 means the field was not found.
    std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::stoll(line.substr(prefix.size()));
    return -1;
}

}  // namespace

int64_t rss_kb() { return status_kb("VmRSS"); }
int64_t peak_rss_kb() { return status_kb("VmHWM"); }

// Linux resets the peak to the current resident set when "5" is written here.
void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace bench

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The console report, then every gateway and entry time against each direct
// baseline of the same case and size: the median where runs were repeated
// (interleaved, so a busy machine slows both sides of a ratio alike).
class ratio_reporter : public benchmark::ConsoleReporter {
public:
    explicit ratio_reporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred || run.report_big_o || run.report_rms) continue;
            // With repetitions the library also delivers mean, deviation and the like as
            // aggregates; only the median is taken from those.
            bool median = run.run_type == Run::RT_Aggregate;
            if (median && run.aggregate_name != "median") continue;
            const std::string &name = run.run_name.function_name;
            std::size_t slash = name.find('/');
            if (slash == std::string::npos || !bench::paired_cases().count(name.substr(0, slash))) continue;
            // The arguments are text, and stoll stops at the first non-digit, so with several
            // arguments only the first tells sizes apart.
            int64_t size = run.run_name.args.empty() ? -1 : std::stoll(run.run_name.args);
            measurement &m = cases_[{name.substr(0, slash), size}][name.substr(slash + 1)];
            // The time is in seconds summed over the iterations: 0.2 s over 1000 of them is 200000
            // ns. A median replaces a single run, but a single run never replaces a median; a new
            // entry starts as not median, so the first run is stored.
            if (median || !m.median) m = {run.real_accumulated_time * 1e9 / run.iterations, median};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %7s %-10s %14s %-13s %14s %8s %12s\n", "case", "size", "variant", "time",
                    "baseline", "time", "ratio", "difference");
        for (const auto &[key, variants] : cases_) {
            // The table waits until the end because a baseline may run after the variant it is
            // compared with. A variant gets one row per baseline: 300 us against 200 us prints
            // 1.50x and 100.0 us, and a negative difference means it was faster.
            for (const auto &[variant, time] : variants) {
                if (is_baseline(variant)) continue;
                bool paired = false;
                for (const auto &[baseline, base_time] : variants) {
                    if (!is_baseline(baseline)) continue;
                    print_row(key, variant, time.ns);
                    std::printf(" %-13s %14s %7.2fx %12s\n", baseline.c_str(), format_ns(base_time.ns).c_str(),
                                time.ns / base_time.ns, format_ns(time.ns - base_time.ns).c_str());
                    paired = true;
                }
                if (!paired) {
                    print_row(key, variant, time.ns);
                    std::printf(" %-13s\n", "-");
                }
            }
        }
    }

private:
    struct measurement {
        double ns = 0;
        bool median = false;  // the median of repeated runs
    };
    using case_key = std::pair<std::string, int64_t>;  // case, size (-1: none)
    std::map<case_key, std::map<std::string, measurement>> cases_;

    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    static bool is_baseline(const std::string &variant) { return variant.rfind("direct", 0) == 0; }

    static void print_row(const case_key &key, const std::string &variant, double ns) {
        std::string size = key.second < 0 ? "-" : std::to_string(key.second);
        std::printf("%-20s %7s %-10s %14s", key.first.c_str(), size.c_str(), variant.c_str(),
                    format_ns(ns).c_str());
    }

    static std::string format_ns(double ns) {
        char text[32];
        // The unit follows the magnitude, so negative differences scale like positive ones: -25000
        // ns prints as -25.0 us.
        double size = ns < 0 ? -ns : ns;
        if (size < 1e4)
            std::snprintf(text, sizeof text, "%.1f ns", ns);
        else if (size < 1e7)
            std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
        else
            std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
        return text;
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it understands from argv, so whatever is left is a mistake and
    // ends the program before anything runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    ratio_reporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
