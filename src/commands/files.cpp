// Model files and printing: reading models under new handles, writing them,
// choosing a model's XLI and BFP libraries and output file, and lp_solve's
// printers. File names, library names and options go to lp_solve whole.
#include "files.h"

#include <algorithm>

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "handles.h"
#include "../lpsolve/basis_file.h"
#include "../lpsolve/lp_solve_compat.h"
#include "../lpsolve/model_files.h"

namespace {

constexpr int default_verbosity = NORMAL;

// lp_solve 5.5's read_MPS and read_freeMPS take an options word: the verbosity
// in its low bits and dialect flags (MPS_FREE, MPS_IBM, MPS_NEGOBJCONST) above
// them, where 5.1 took the verbosity alone. MPS_IBM and MPS_NEGOBJCONST given
// with a verbosity pass through; the rest is the verbosity, kept within
// lp_solve's levels, so no value switches the format itself (MPS_FREE) and a
// negative one selects nothing. lp_solve treats levels beyond these ends like
// the ends.
int mps_options(int32_t verbosity) {
    constexpr int32_t dialects = MPS_IBM | MPS_NEGOBJCONST;
    int32_t chosen = verbosity >= 0 ? verbosity & dialects : 0;
    return chosen | std::clamp<int32_t>(verbosity >= 0 ? verbosity & ~dialects : verbosity, NEUTRAL, FULL);
}

// ---- reading models

// A reader: the routine that reads the arguments of a call with count of
// them (one of the command's forms) and calls lp_solve, and the text raised
// when lp_solve returns no model.
struct model_reader {
    lprec *(*read)(int count);
    const char *failure;
};

lprec *read_lp_arguments(int count) {
    char file_name[file_name_size];
    char model_name[short_text_size] = "";
    get_whole_string_arg(1, file_name, file_name_size);
    int32_t verbosity = count >= 2 ? get_int_arg(2) : default_verbosity;
    if (count == 3) get_string_arg(3, model_name, short_text_size);
    return read_lp_file(file_name, verbosity, model_name);
}

lprec *read_mps_arguments(int count) {
    char file_name[file_name_size];
    get_whole_string_arg(1, file_name, file_name_size);
    int32_t verbosity = count == 2 ? get_int_arg(2) : default_verbosity;
    return read_mps_file(file_name, mps_options(verbosity), false);
}

// Reads the verbosity before the file name, so a call with both wrong reports
// the verbosity.
lprec *read_freemps_arguments(int count) {
    char file_name[file_name_size];
    int32_t verbosity = count == 2 ? get_int_arg(2) : default_verbosity;
    get_whole_string_arg(1, file_name, file_name_size);
    return read_mps_file(file_name, mps_options(verbosity), true);
}

// An empty or omitted data name reaches the XLI as a null pointer.
lprec *read_XLI_arguments(int count) {
    char xli_name[file_name_size];
    char model_name[file_name_size];
    char data_name[file_name_size] = "";
    char options[file_name_size] = "";
    get_whole_string_arg(1, xli_name, file_name_size);
    get_whole_string_arg(2, model_name, file_name_size);
    if (count >= 3) get_whole_string_arg(3, data_name, file_name_size);
    if (count >= 4) get_whole_string_arg(4, options, file_name_size);
    int32_t verbosity = count == 5 ? get_int_arg(5) : default_verbosity;
    return read_XLI(xli_name, model_name, data_name[0] ? data_name : nullptr, options, verbosity);
}

// The text readers take the arguments of the file readers, the model's text
// in the file name's place.
lprec *read_lpex_arguments(int count) {
    char model_name[short_text_size] = "";
    std::pmr::string text = get_whole_text_arg(1);
    int32_t verbosity = count >= 2 ? get_int_arg(2) : default_verbosity;
    if (count == 3) get_string_arg(3, model_name, short_text_size);
    return read_lp_from_text(std::string(text), verbosity, model_name);
}

lprec *read_mpsex_arguments(int count) {
    std::pmr::string text = get_whole_text_arg(1);
    int32_t verbosity = count == 2 ? get_int_arg(2) : default_verbosity;
    return read_mps_from_text(std::string(text), mps_options(verbosity), false);
}

lprec *read_freempsex_arguments(int count) {
    std::pmr::string text = get_whole_text_arg(1);
    int32_t verbosity = count == 2 ? get_int_arg(2) : default_verbosity;
    return read_mps_from_text(std::string(text), mps_options(verbosity), true);
}

constexpr model_reader lp_reader{read_lp_arguments, "read_LP can't read file."};
constexpr model_reader mps_reader{read_mps_arguments, "read_MPS can't read file."};
constexpr model_reader freemps_reader{read_freemps_arguments, "read_freeMPS can't read file."};
constexpr model_reader xli_reader{read_XLI_arguments, "read_XLI can't read file."};
constexpr model_reader lp_text_reader{read_lpex_arguments, "read_LP can't read file."};
constexpr model_reader mps_text_reader{read_mpsex_arguments, "read_MPS can't read file."};
constexpr model_reader freemps_text_reader{read_freempsex_arguments, "read_freeMPS can't read file."};

// A failed read ends the call in register_model, before any handle is taken.
void read_model(const model_reader &reader) {
    double *result = create_scalar_result();
    *result = register_model(reader.read(call.arg_count - 1), reader.failure);
}

}  // namespace

void read_lp_command() { read_model(lp_reader); }
void read_mps_command() { read_model(mps_reader); }
void read_freemps_command() { read_model(freemps_reader); }
void read_XLI_command() { read_model(xli_reader); }
void read_lpex_command() { read_model(lp_text_reader); }
void read_mpsex_command() { read_model(mps_text_reader); }
void read_freempsex_command() { read_model(freemps_text_reader); }

// The model's file text as the text result, lp_solve's answer as the status.
namespace {

void answer_model_text(std::pmr::string &text, MYBOOL written) {
    create_text_result(written ? text.c_str() : "", 0);
    create_status_result(written, 1);
}

}  // namespace

void write_lpex_command() {
    std::pmr::string text(call_arena());
    answer_model_text(text, write_lp_text(current_lp, text));
}

void MPS_writefileex_command() {
    int32_t type = get_int_arg(2);
    std::pmr::string text(call_arena());
    answer_model_text(text, write_mps_text(current_lp, type, text));
}

// ---- parameter files and basis files

void write_params_command() {
    double *result = create_scalar_result();
    params_file_arguments file = get_params_file_arguments();
    *result = params_options_taken(file.options) && write_params(current_lp, file.file_name, file.options);
}

void read_basis_command() {
    double *result = create_scalar_result();
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    std::pmr::string info(call_arena());
    *result = read_basis_file(current_lp, file_name, info);
    if (call.result_count > 1) create_text_result(info.c_str(), 1);
}

// ---- writing models, output file, printing

void write_XLI_command() {
    int count = call.arg_count - 1;
    double *result = create_scalar_result();
    char file_name[file_name_size];
    char options[short_text_size] = "";
    get_whole_string_arg(2, file_name, file_name_size);
    if (count >= 3) get_whole_string_arg(3, options, short_text_size);
    MYBOOL results = count == 4 ? get_flag_arg(4) : FALSE;
    *result = write_XLI(current_lp, file_name, options, results);
}

// An empty name passes no file, which sends lp_solve's output back to
// standard output.
void set_outputfile_command() {
    double *result = create_scalar_result();
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    *result = set_outputfile(current_lp, file_name[0] ? file_name : nullptr);
}

void print_as_written_command() { set_print_as_written(get_int_arg(1) != 0); }

void print_str_command() {
    get_string_arg(2, msg_buf, msg_buf_size);
    print_str(current_lp, msg_buf);
}
