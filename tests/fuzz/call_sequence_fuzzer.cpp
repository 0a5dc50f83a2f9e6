// libFuzzer target: decodes its input into a short sequence of host calls
// through the reference host — any command name (and a few that are not),
// argument counts around the usual ones, arguments of every type and shape,
// or the arguments of one of the command's forms in the command reference —
// and checks that every call either returns or raises through the host.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "../command_reference.h"
#include "reference_host.h"

using kestrix_host::value;

namespace {

// The names the input picks from: every command, in the table's order, then
// a few that are not commands.
std::vector<std::string> names_to_call() {
    std::vector<std::string> names;
    for (const reference::command &c : reference::commands()) names.push_back(c.name);
    for (const char *not_command : {"", "READ_LP", "kestrix", "get_Nrows ", "x"}) names.push_back(not_command);
    return names;
}

// Files the calls write and read, in the fuzzer's working folder. Workers of
// one long run share that folder, so with KESTRIX_FUZZ_OWN_SCRATCH set each
// process has a scratch folder of its own: a file one worker reads is never
// being written by another.
std::string scratch_folder() {
    if (!std::getenv("KESTRIX_FUZZ_OWN_SCRATCH")) return "scratch";
    return "scratch-" + std::to_string(getpid());
}
const std::string scratch_dir = scratch_folder();

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
const double numbers[] = {0,  1,    2,   3,   -1,   4,    0.5,    2.9,  -0.0, 1e30,
                          -1e30, 1e300, nan, inf, -inf, 256, 257,    1e10, -2.5, 99};
const std::string texts[] = {"",
                             "x",
                             "R1",
                             "C2",
                             "has space  ",
                             "%s%n%d",
                             std::string(300, 'n'),
                             scratch_dir + "/a.lp",
                             scratch_dir + "/b.mps",
                             scratch_dir + "/c.txt",
                             scratch_dir + "/a.lp" + std::string("\0.bak", 5),
                             std::string(259, 'f'),
                             "1 2 3",
                             "max: 2x + 3y; c1: x + y <= 4; int y;"};

// Reads bytes from the input; past its end every byte is 0.
struct byte_reader {
    const uint8_t *data;
    std::size_t size;
    std::size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

double number(byte_reader &in) { return numbers[in.next() % (sizeof numbers / sizeof numbers[0])]; }

std::vector<double> numbers_of(byte_reader &in, std::size_t n) {
    std::vector<double> all;
    for (std::size_t i = 0; i < n; ++i) all.push_back(in.next() % 3 ? (in.next() % 7) - 2.0 : number(in));
    return all;
}

value argument(byte_reader &in, int live_handles) {
    switch (in.next() % 12) {
        case 0: return in.next() % (live_handles + 2);  // a live, released or never-made handle
        case 1: return (in.next() % 13) - 2;
        case 2: return number(in);
        case 3: {  // a vector of about the right length, row or column
            std::size_t n = in.next() % 9;
            std::vector<double> elements = numbers_of(in, n);
            return in.next() % 2 ? value(elements) : value::column(elements);
        }
        case 4: {
            int rows = 1 + in.next() % 4, cols = 1 + in.next() % 4;
            return value::reals(rows, cols, numbers_of(in, static_cast<std::size_t>(rows * cols)));
        }
        case 5: return texts[in.next() % (sizeof texts / sizeof texts[0])];
        case 6: return in.next() % 2 ? value::char_rows({"ab ", "xyz", "c  "}) : value::char_rows({"r1", "r2"});
        case 7: {
            int n = in.next() % 6;
            std::vector<int32_t> elements;
            for (int i = 0; i < n; ++i) elements.push_back(static_cast<int8_t>(in.next()));
            return value::int32s(1, n, elements);
        }
        case 8: {
            int n = in.next() % 6;
            std::vector<float> elements;
            for (int i = 0; i < n; ++i) elements.push_back(static_cast<float>(number(in)));
            return value::floats(n, 1, elements);
        }
        case 9: {
            static const int shapes[][2] = {{0, 0}, {1, 0}, {0, 1}};
            const int *shape = shapes[in.next() % 3];
            return value::empty(shape[0], shape[1], in.next() % 2 ? VT_DOUBLE : VT_CHAR);
        }
        case 10: return value::empty(1, 1, 7);  // a type code the host does not have
        default: return value::int32s(1, 1, {static_cast<int8_t>(in.next())});
    }
}

// An argument of the kind a form of the command takes there.
value argument_of_kind(const std::string &kind, byte_reader &in, int live_handles) {
    if (kind == "handle") return in.next() % (live_handles + 2);
    if (kind == "real" || kind == "integer" || kind == "flag") return in.next() % 2 ? number(in) : (in.next() % 13) - 2;
    if (kind == "text" || kind == "file" || kind == "whole text") return texts[in.next() % (sizeof texts / sizeof texts[0])];
    if (kind == "vector") {
        std::vector<double> elements = numbers_of(in, in.next() % 9);
        return in.next() % 2 ? value(elements) : value::column(elements);
    }
    if (kind == "names") return in.next() % 2 ? value::char_rows({"ab ", "xyz", "c  "}) : value::char_rows({"r1", "r2"});
    int rows = 1 + in.next() % 4, cols = 1 + in.next() % 4;  // a matrix
    return value::reals(rows, cols, numbers_of(in, static_cast<std::size_t>(rows * cols)));
}

// The arguments after the name: a count byte below 8 (of 16) gives that many
// arguments of any kind; from 8 up, the arguments of one of the command's
// forms, each of its kind.
void add_arguments(std::vector<value> &args, std::size_t pick, byte_reader &in, int live) {
    int count = in.next() % 16;
    if (count < 8 || pick >= reference::commands().size()) {
        for (int k = 0; k < count % 8; ++k) args.push_back(argument(in, live));
        return;
    }
    const std::vector<reference::form> &forms = reference::commands()[pick].forms;
    const reference::form &form = forms[in.next() % forms.size()];
    for (const reference::argument &a : form.arguments) args.push_back(argument_of_kind(a.kind, in, live));
}

kestrix_host::plugin *host = nullptr;
uint64_t fuzzed_calls = 0;  // the calls the input chose
uint64_t entry_calls = 0;   // every call into the plug-in

bool trace = false;  // KESTRIX_FUZZ_TRACE set: each call to stderr, to turn a crash into a test

std::string shown(const value &v) {
    std::string text;
    if (v.type() == VT_CHAR) return "'" + v.text() + "' (" + std::to_string(v.rows()) + "x" + std::to_string(v.cols()) + ")";
    text = "[" + std::to_string(v.rows()) + "x" + std::to_string(v.cols()) + " type " + std::to_string(v.type()) + ":";
    for (std::size_t i = 0; i < v.size() && v.type() >= VT_INT && v.type() <= VT_DOUBLE; ++i) text += " " + std::to_string(v.at(i));
    return text + "]";
}

kestrix_host::call_result call(const std::vector<value> &args, int result_count = 1) {
    ++entry_calls;
    if (trace) {
        std::string line = "call";
        for (const value &v : args) line += " " + shown(v);
        std::fprintf(stderr, "%s -> %d results\n", line.c_str(), result_count);
    }
    return host->call(args, result_count);
}

void report_calls() {
    std::fprintf(stderr, "kestrix: %llu fuzzed calls, %llu calls into the plug-in in all\n",
                 static_cast<unsigned long long>(fuzzed_calls),
                 static_cast<unsigned long long>(entry_calls));
}

// make_lp and the name setters grow a model to the size or number they are
// given: a call asking lp_solve for an enormous model tests how much memory
// the machine has, not the plug-in, so such calls are left out.
bool asks_for_an_enormous_model(const std::vector<value> &args) {
    const std::string name = args[0].text();
    if (name != "make_lp" && name != "set_col_name" && name != "set_row_name") return false;
    for (std::size_t k = 1; k < args.size(); ++k)
        if (args[k].type() >= VT_INT && args[k].type() <= VT_DOUBLE && args[k].size() == 1 &&
            !(std::fabs(args[k].real()) < 1e5))
            return true;
    return false;
}

std::vector<double> live_handles() {
    kestrix_host::call_result listed = call({"print_handle"});
    return listed.ok() ? listed[0].reals() : std::vector<double>{};
}

// A model grown past this many rows and columns (a name set far out, a solve
// that splits columns) ends the input: beyond it a call tests the machine's
// memory and time, not the plug-in.
constexpr double largest_model = 200000;

bool a_model_is_too_large() {
    for (double h : live_handles()) {
        kestrix_host::call_result rows = call({"get_Nrows", h});
        kestrix_host::call_result columns = call({"get_Ncolumns", h});
        if (rows.ok() && columns.ok() && rows[0].real() + columns[0].real() > largest_model) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    std::system(("rm -rf " + scratch_dir + " && mkdir -p " + scratch_dir).c_str());
    host = new kestrix_host::plugin();
    trace = std::getenv("KESTRIX_FUZZ_TRACE") != nullptr;
    std::atexit(report_calls);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    byte_reader in{data, size};
    host->set_print_service(true);
    // Two models to work on, printing to nowhere.
    for (int h = 0; h < 2; ++h) {
        call({"make_lp", in.next() % 4, in.next() % 4});
        call({"set_outputfile", h, "/dev/null"});
    }
    static const std::vector<std::string> names = names_to_call();
    for (int calls = 0; calls < 8 && !in.done(); ++calls) {
        std::size_t pick = in.next() % names.size();
        int live = static_cast<int>(live_handles().size());
        std::vector<value> args{value(names[pick])};
        add_arguments(args, pick, in, live);
        host->set_print_service(in.next() % 4 != 0);
        if (asks_for_an_enormous_model(args)) continue;
        ++fuzzed_calls;
        call(args, in.next() % 7);
        host->take_printed();
        if (a_model_is_too_large()) break;
    }
    // Leave no model behind for the next input.
    for (double h : live_handles()) call({"delete_lp", h});
    return 0;
}
