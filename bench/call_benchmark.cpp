// One command: get_Nrows, a refused call (an unknown command) and set_epsel
// (one 1x1 conversion) through the host core, through the gateway's
// entry alone, and straight to lp_solve; then the gateway's steps one by one.
#include <lpsolve/lp_lib.h>

#include "gateway/command_index.h"
#include "gateway/command_table.h"
#include "gateway/gateway.h"
#include "handles/registry.h"
#include "support.h"

namespace {

using namespace bench;

// Model 0 of the in-process gateway, 10 x 10.
void ensure_entry_model() {
    if (!is_valid_handle(0)) minimal_host({"make_lp", 10, 10}).call();
}

void through_host(benchmark::State &state, const arguments &args, bool refused) {
    plugin host;
    host.call({"make_lp", 10, 10});
    for (auto _ : state) {
        kestrix_host::call_result outcome = host.call(args);
        if (outcome.ok() == refused) {
            state.SkipWithError(refused ? "the call was taken" : outcome.error.c_str());
            break;
        }
    }
}

void through_entry(benchmark::State &state, const arguments &args, bool refused) {
    ensure_entry_model();
    minimal_host entry(args);
    for (auto _ : state) {
        if (entry.call() == refused) {
            state.SkipWithError(refused ? "the call was taken" : msg_buf);
            break;
        }
    }
}

const arguments get_Nrows_call = {"get_Nrows", 0};
const arguments unknown_call = {"no_such_command", 0};
const arguments set_epsel_call = {"set_epsel", 0, 1e-12};

void get_Nrows_gateway(benchmark::State &state) { through_host(state, get_Nrows_call, false); }
void get_Nrows_entry(benchmark::State &state) { through_entry(state, get_Nrows_call, false); }
void get_Nrows_direct(benchmark::State &state) {
    lprec *lp = make_lp(10, 10);
    for (auto _ : state) benchmark::DoNotOptimize(get_Nrows(lp));
    delete_lp(lp);
}

void unknown_gateway(benchmark::State &state) { through_host(state, unknown_call, true); }
void unknown_entry(benchmark::State &state) { through_entry(state, unknown_call, true); }

void set_epsel_gateway(benchmark::State &state) { through_host(state, set_epsel_call, false); }
void set_epsel_entry(benchmark::State &state) { through_entry(state, set_epsel_call, false); }
void set_epsel_direct(benchmark::State &state) {
    lprec *lp = make_lp(10, 10);
    double epsel = 1e-12;
    for (auto _ : state) {
        benchmark::DoNotOptimize(epsel);
        set_epsel(lp, epsel);
        benchmark::ClobberMemory();
    }
    delete_lp(lp);
}

// ---- the gateway's steps, each inside a call record set up as the entry
// sets it: get_Nrows with a 1x1 argument after the handle

class step_call {
public:
    step_call() : host_({"get_Nrows", 0, 1e-12}) {
        ensure_entry_model();
        host_.make_current(&result_);
    }

private:
    minimal_host host_;
    value_descriptor result_{};
};

// The command name read and found in the index.
void step_lookup(benchmark::State &state) {
    step_call context;
    command_index *index = index_create(static_cast<uint32_t>(command_count));
    for (std::size_t row = 0; row < command_count; ++row)
        index_add(index, command_table[row].name, static_cast<int32_t>(row));
    for (auto _ : state) {
        get_string_arg(0, cmd_buf, cmd_buf_size);
        benchmark::DoNotOptimize(index_find(index, cmd_buf));
    }
    index_free(index);
}

// The handle read, converted and checked.
void step_handle(benchmark::State &state) {
    step_call context;
    for (auto _ : state) {
        int32_t handle = get_int_arg(1);
        if (!is_valid_handle(handle)) state.SkipWithError("handle 0 is not valid");
        benchmark::DoNotOptimize(model_of(handle));
    }
}

// The 1x1 argument of set_epsel read as a double.
void step_conversion(benchmark::State &state) {
    step_call context;
    for (auto _ : state) benchmark::DoNotOptimize(get_scalar_arg(2));
}

// The 1x1 result created (and freed, as the host does).
void step_result(benchmark::State &state) {
    step_call context;
    for (auto _ : state) {
        benchmark::DoNotOptimize(create_real_result(1, 1, 0));
        call.free_value(call.results);
    }
}

const int registered = [] {
    for (auto *b : {paired("get_Nrows", "gateway", get_Nrows_gateway),
                    paired("get_Nrows", "entry", get_Nrows_entry),
                    paired("get_Nrows", "direct", get_Nrows_direct),
                    paired("unknown_command", "gateway", unknown_gateway),
                    paired("unknown_command", "entry", unknown_entry),
                    paired("set_epsel", "gateway", set_epsel_gateway),
                    paired("set_epsel", "entry", set_epsel_entry),
                    paired("set_epsel", "direct", set_epsel_direct),
                    paired("gateway_step", "lookup", step_lookup),
                    paired("gateway_step", "handle", step_handle),
                    paired("gateway_step", "conversion", step_conversion),
                    paired("gateway_step", "result", step_result)})
        b->Repetitions(5)->MinTime(0.1);
    return 0;
}();

}  // namespace
