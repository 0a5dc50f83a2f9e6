// Handle churn: make_lp/delete_lp pairs, 10^4 to 10^6 in one run. Reports
// the time per pair and what the run leaves in memory: heap bytes still in
// use after it and the resident set's peak above where it started, both of
// which must not grow with the number of pairs.
#include <lpsolve/lp_lib.h>

#include "support.h"

namespace {

using namespace bench;

class memory_watch {
public:
    memory_watch() : heap_(heap_in_use()) {
        reset_peak_rss();
        rss_ = rss_kb();
    }

    void report(benchmark::State &state) const {
        state.counters["heap_growth_B"] = static_cast<double>(heap_in_use() - heap_);
        state.counters["peak_rss_growth_kB"] = static_cast<double>(peak_rss_kb() - rss_);
        state.counters["s_per_pair"] = benchmark::Counter(
            static_cast<double>(state.range(0)),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }

private:
    int64_t heap_;
    int64_t rss_;
};

void churn_gateway(benchmark::State &state) {
    const int64_t pairs = state.range(0);
    const arguments make = {"make_lp", 0, 0}, remove = {"delete_lp", 0};
    plugin host;
    host_call(host, make, state);  // the first call builds the gateway's state
    host_call(host, remove, state);
    memory_watch watch;
    for (auto _ : state)
        for (int64_t p = 0; p < pairs; ++p)
            if (!host_call(host, make, state) || !host_call(host, remove, state)) break;
    watch.report(state);
}

void churn_direct(benchmark::State &state) {
    const int64_t pairs = state.range(0);
    memory_watch watch;
    for (auto _ : state) {
        for (int64_t p = 0; p < pairs; ++p) {
            lprec *lp = make_lp(0, 0);
            if (!direct_ok(lp != nullptr, "make_lp failed", state)) break;
            delete_lp(lp);
        }
    }
    watch.report(state);
}

// A pair costs lp_solve tens of microseconds, so the direct baseline stops at
// 10^5 pairs to keep the whole run within a few minutes.
const int registered = [] {
    paired("make_delete_pairs", "gateway", churn_gateway)
        ->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
    paired("make_delete_pairs", "direct", churn_direct)
        ->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
    return 0;
}();

}  // namespace
