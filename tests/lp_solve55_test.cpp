// The commands of lp_solve 5.5 beyond the 5.1 interface: model texts, copies,
// basis and parameter files, sparse read-back, numbers in a text and the
// basis and pricing calls, against the real lp_solve and its CLI.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string model_lp = std::string(KESTRIX_TEST_DATA) + "/model.lp";
// Constraint types as the commands take them, kept as doubles because the commands' numbers are
// doubles.
constexpr double LE = 1, GE = 2;

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an empty
// text, so a comparison with real text fails rather than passes.
std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A model file as its text reads: on Windows the file's text mode ends
// each line with CR LF.
std::string model_file_text(const std::string &path) {
    std::string text = file_text(path);
#if defined(_WIN32)
    // Erasing one character at the match removes the CR and leaves the LF.
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
#endif
    return text;
}

// Takes a copy, for comparing bases whose entries may come in a different order.
std::vector<double> sorted(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values;
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// command can read it at once.
void write_text(const std::string &path, const std::string &text) { std::ofstream(path, std::ios::binary) << text; }

class lp55 : public plugin_test {
protected:
    // min: x; c1: x >= 1; c2: x >= 2; c3: x >= 0: x basic in place of row 2.
    double one_column_model(bool named) {
        double h = make_model(0, 1);
        ok({"set_verbose", h, 1});
        ok({"set_obj_fn", h, std::vector<double>{1}});
        // The order of the bounds fixes which row binds: x >= 2 is row 2, so the optimum is x = 2
        // and the basis files below name that row.
        for (double rh : {1.0, 2.0, 0.0}) ok({"add_constraint", h, std::vector<double>{1}, GE, rh});
        // Unnamed, the model answers with lp_solve's own R1 and C1 style of names, which the basis
        // test relies on.
        if (named) {
            ok({"set_col_name", h, 1, "x"});
            ok({"set_row_name", h, value::char_rows({"c1", "c2", "c3"})});
        }
        return h;
    }
};

// ---- model texts

TEST_F(lp55, model_texts_are_byte_for_byte_what_the_file_writers_write) {
    double h = real({"read_lp", model_lp, 1});
    const struct {
        const char *writer;
        const char *file;
        // Filled while the array is built, so all three texts exist before any file is written.
        // The first result is the text and the second its status.
        call_result text;
    } cases[] = {{"write_lp", "t.lp", ok({"write_lpex", h}, 2)},
                 {"write_mps", "t.mps", ok({"MPS_writefileex", h, 1}, 2)},
                 {"write_freemps", "t.fmps", ok({"MPS_writefileex", h, 2}, 2)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writer);
        ASSERT_EQ(real({c.writer, h, temp_file(c.file)}), 1);
        EXPECT_EQ(c.text[0].text(), model_file_text(temp_file(c.file)));
        EXPECT_EQ(c.text[0].rows(), 1);
        EXPECT_EQ(c.text[1].real(), 1);
    }
    // A type lp_solve refuses: an empty text and a false status.
    call_result refused = ok({"MPS_writefileex", h, 4}, 2);
    // A refused type is no error of the call, so a caller has to look at the status to tell it
    // from an empty text.
    EXPECT_EQ(refused[0].text(), "");
    EXPECT_EQ(refused[1].real(), 0);
}

TEST_F(lp55, a_model_read_from_its_text_is_the_model_read_from_its_file) {
    double h = real({"read_lp", model_lp, 1});
    const struct {
        const char *writer, *file, *file_reader, *text_reader;
        double type;
    } formats[] = {{"write_lp", "r.lp", "read_lp", "read_lpex", 0},
                   {"write_mps", "r.mps", "read_mps", "read_mpsex", 1},
                   {"write_freemps", "r.fmps", "read_freemps", "read_freempsex", 2}};
    for (const auto &f : formats) {
        SCOPED_TRACE(f.text_reader);
        ASSERT_EQ(real({f.writer, h, temp_file(f.file)}), 1);
        double from_file = real({f.file_reader, temp_file(f.file), 1});
        double from_text = real({f.text_reader, file_text(temp_file(f.file)), 1});
        // The two models are compared by writing both as LP text, which covers the MPS formats as
        // well without comparing handles.
        EXPECT_EQ(ok({"write_lpex", from_text})[0].text(), ok({"write_lpex", from_file})[0].text());
        EXPECT_EQ(real({"solve", from_text}), 0);
        EXPECT_DOUBLE_EQ(real({"get_objective", from_text}), 13.25);
    }
    std::string lp_text = ok({"write_lpex", h})[0].text();
    // The optional last argument names the model that is read.
    EXPECT_EQ(ok({"get_lp_name", real({"read_lpex", lp_text, 1, "named"})})[0].text(), "named");
}

TEST_F(lp55, a_text_the_readers_refuse_fails_as_the_file_readers_do) {
    // The message carries the name of the file reader, not of the text command that was called.
    EXPECT_EQ(error({"read_lpex", "max: 2x + ;;; c1: <=", 1}), "read_LP can't read file.");
    EXPECT_EQ(error({"read_mpsex", "no model", 1}), "read_MPS can't read file.");
    EXPECT_EQ(error({"read_freempsex", "no model", 1}), "read_freeMPS can't read file.");
    // The SOS check of the MPS file readers: a member that names no column.
    const std::string sets =
        "NAME\nROWS\n N  r_0\n L  c1\nCOLUMNS\n    x         r_0       1.0          c1        1.0\n"
        "RHS\n    RHS       c1        4.0\nSOS\n S1 SOS       s1        1\n    s1        nosuch    1\nENDATA\n";
    // The same sets go through the file reader and the text reader, so a check present in only one
    // of them would show.
    write_text(temp_file("sets.mps"), sets);
    EXPECT_EQ(error({"read_mps", temp_file("sets.mps"), 1}), "read_MPS can't read file.");
    EXPECT_EQ(error({"read_mpsex", sets, 1}), "read_MPS can't read file.");
    // None of the refused reads may leave a model behind, so the list of handles is empty.
    EXPECT_EQ(ok({"print_handle"})[0].size(), 0u);
}

// ---- copies

TEST_F(lp55, a_copy_takes_the_lowest_free_handle_and_solves_and_writes_as_the_original) {
    // This model only occupies the lowest handle. Deleting it after the second model exists opens
    // a gap below that one, which the copy must fill.
    double first = make_model(0, 0);
    double h = real({"read_lp", model_lp, 1});
    // Moved off its default so that the copy shows it takes over settings as well as rows and
    // columns.
    ok({"set_epsint", h, 1e-5});
    ok({"delete_lp", first});
    double copy = real({"copy_lp", h});
    EXPECT_EQ(copy, first);
    EXPECT_EQ(ok({"write_lpex", copy})[0].text(), ok({"write_lpex", h})[0].text());
    EXPECT_EQ(real({"get_epsint", copy}), 1e-5);
    EXPECT_EQ(real({"solve", copy}), 0);
    EXPECT_EQ(real({"get_objective", h}), 0);  // the original is not solved by its copy's solve
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_EQ(real({"get_objective", copy}), real({"get_objective", h}));
    EXPECT_EQ(ok({"get_variables", copy})[0].reals(), ok({"get_variables", h})[0].reals());
}

// ---- basis files

TEST_F(lp55, a_written_basis_read_back_starts_the_next_solve_from_it_with_names_and_without) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named" : "without names");
        double h = one_column_model(named);
        ASSERT_EQ(real({"solve", h}), 0);
        // The first solve must need iterations, or the zero counted after reading the basis would
        // prove nothing.
        ASSERT_GT(real({"get_total_iter", h}), 0);
        ASSERT_EQ(real({"write_basis", h, temp_file("m.bas")}), 1);
        // An XL line names a variable that is basic and then one that is nonbasic at its lower
        // bound: x entered the basis and row 2 left it. Rows and columns that are not listed stand
        // as in the default basis.
        EXPECT_EQ(file_text(temp_file("m.bas")), named ? "NAME           Rows 3 Cols 1 Iters 2\n XL x         c2      \nENDATA\n"
                                                       : "NAME           Rows 3 Cols 1 Iters 2\n XL C1        R2      \nENDATA\n");
        double fresh = one_column_model(named);
        call_result read = ok({"read_basis", fresh, temp_file("m.bas")}, 2);
        EXPECT_EQ(read[0].real(), 1);
        // The second result is the file's NAME line without its keyword.
        EXPECT_EQ(read[1].text(), "Rows 3 Cols 1 Iters 2");
        EXPECT_EQ(sorted(ok({"get_basis", fresh, 1})[0].reals()), sorted(ok({"get_basis", h, 1})[0].reals()));
        EXPECT_EQ(real({"solve", fresh}), 0);
        // The basis read back is already optimal, so the solve has no step left to take.
        EXPECT_EQ(real({"get_total_iter", fresh}), 0);
        EXPECT_EQ(real({"get_objective", fresh}), 2);
        // The model keeps its names as they were: without names, R2 is none.
        EXPECT_EQ(real({"get_nameindex", fresh, "R2", 1}), -1);
        EXPECT_EQ(ok({"write_lpex", fresh})[0].text(), ok({"write_lpex", h})[0].text());
    }
    double h = make_model(1, 1);
    EXPECT_EQ(ok({"read_basis", h, temp_file("m.bas")}, 0).created(), 1);  // info only when asked for
    call_result missing = ok({"read_basis", h, temp_file("no_such.bas")}, 2);
    // A file that is missing gives status 0 and an empty text, not an error.
    EXPECT_EQ(missing[0].real(), 0);
    EXPECT_EQ(missing[1].text(), "");
}

TEST_F(lp55, a_guessed_basis_is_ready_for_set_basis) {
    double h = real({"read_lp", model_lp, 1});
    call_result guess = ok({"guess_basis", h, std::vector<double>{2.5, 3, 0}}, 2);
    EXPECT_EQ(guess[0].real(), 1);
    // One entry for each of the 3 rows and 3 columns, in the one-column shape set_basis takes; the
    // trailing 1 there includes the nonbasic variables.
    EXPECT_EQ(guess[1].rows(), 6);
    EXPECT_EQ(guess[1].cols(), 1);
    EXPECT_EQ(real({"set_basis", h, guess[1], 1}), 1);
    EXPECT_EQ(sorted(ok({"get_basis", h, 1})[0].reals()), sorted(guess[1].reals()));
    // In row entry mode lp_solve read columns the rows were not yet in (the
    // fuzzer's crash): the rows are finished first, and the guess is the same.
    ok({"set_add_rowmode", h, 1});
    EXPECT_EQ(ok({"guess_basis", h, std::vector<double>{2.5, 3, 0}}, 2)[1].reals(), guess[1].reals());
    // The guess has ended row entry mode, and it stays off afterwards.
    EXPECT_EQ(real({"is_add_rowmode", h}), 0);
    // The model has three columns, and a vector of another length is an error of the call rather
    // than a status of 0.
    EXPECT_EQ(error({"guess_basis", h, std::vector<double>{1, 2}}), "invalid vector.");
    // Rows without a coefficient, a model of nothing: lp_solve would read
    // memory it never set, or write outside the basis.
    call_result empty = ok({"guess_basis", make_model(3, 3), std::vector<double>{1, 0, 0}}, 2);
    // Status 0 comes with a basis of zeros in its full length, 3 rows and 3 columns, so no unset
    // value reaches the host.
    EXPECT_EQ(empty[0].real(), 0);
    EXPECT_EQ(empty[1].reals(), (std::vector<double>(6, 0)));
    EXPECT_EQ(real({"guess_basis", make_model(0, 0), std::vector<double>{}}), 0);
}

// lp_solve read past the coefficients it holds when the last columns had
// none (found by the fuzzer): it guesses without them, and each is nonbasic
// at the bound nearer its guess.
TEST_F(lp55, columns_without_coefficients_at_the_end_are_guessed_at_a_bound) {
    // The two models are alike except for a third column that no constraint uses. What the smaller
    // one is guessed must therefore reappear in the larger one, with one entry more.
    double trailing = make_model(0, 3), without = make_model(0, 2);
    for (double h : {trailing, without}) {
        std::size_t columns = h == trailing ? 3 : 2;
        auto row = [&](std::vector<double> coefficients) {
            // Resizing pads with zeros, so the third column gets no coefficient in either row.
            coefficients.resize(columns);
            return coefficients;
        };
        ok({"set_verbose", h, 1});
        ok({"add_constraint", h, row({2, 3}), 1, 10});
        ok({"add_constraint", h, row({3, 1}), 1, 11});
        ok({"set_obj_fn", h, std::vector<double>(columns, 1)});
        ok({"set_maxim", h});
    }
    // A finite upper bound gives the third column two bounds to be near to: 0 and 4.
    ok({"set_upbo", trailing, 3, 4});
    auto guessed = [&](double h, std::vector<double> guess) {
        call_result r = ok({"guess_basis", h, guess}, 2);
        EXPECT_EQ(r[0].real(), 1);
        return r[1].reals();
    };
    std::vector<double> kept = guessed(without, {2.5, 3});
    // Numbers 1 and 2 are the rows and 3 and 4 the columns after them. Both rows are nonbasic,
    // with a minus sign for the lower bound, and both columns are basic.
    EXPECT_EQ(kept, (std::vector<double>{-1, -2, 3, 4}));
    // Column 3 has number 2 + 3 = 5. A guess of 1 is nearer 0 than 4, so it stands at its lower
    // bound as -5; the guess of 3 below is nearer 4 and gives 5.
    kept.push_back(-5);
    EXPECT_EQ(guessed(trailing, {2.5, 3, 1}), kept);
    kept.back() = 5;
    EXPECT_EQ(guessed(trailing, {2.5, 3, 3}), kept);
    EXPECT_EQ(real({"set_basis", trailing, kept, 1}), 1);
    EXPECT_EQ(real({"solve", trailing}), 0);
    // The column at its upper bound adds 4. The other two solve 2x + 3y = 10 and 3x + y = 11, so x
    // = 23/7 and y = 8/7, which add 31/7.
    EXPECT_NEAR(real({"get_objective", trailing}), 4 + 31.0 / 7, 1e-9);
    // No rows: every column is nonbasic.
    double columns_only = make_model(0, 2);
    ok({"set_upbo", columns_only, 1, 1});
    // Without rows the columns are numbered from 1. The guess 0.9 is nearer the upper bound 1 than
    // 0, and the second column has no finite upper bound, so it goes to its lower one.
    EXPECT_EQ(guessed(columns_only, {0.9, 3}), (std::vector<double>{1, -2}));
}

TEST_F(lp55, set_basisvar_refuses_positions_and_variables_outside_the_basis) {
    double h = real({"read_lp", model_lp, 1});
    // Positions run from 1 to the 3 rows and variables from 1 to the 6 rows and columns. The pairs
    // try the values just outside each range and some far beyond.
    for (auto [position, variable] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 7}, {-5, 1}, {100000, 1}, {1, 100000}})
        EXPECT_EQ(real({"set_basisvar", h, position, variable}), 0) << position << ", " << variable;
    EXPECT_EQ(real({"set_basisvar", h, 1, 4}), 1);  // the slack of row 1 stood there
}

// ---- parameter files

#if !defined(_WIN32)
std::string cli(const std::string &arguments) {
    // The arguments go through the shell unquoted, so a path with a blank in it would be split.
    // The tool's output is discarded.
    std::string command = "lp_solve -S1 " + arguments + " >/dev/null 2>&1";
    // Success is an empty string and failure names the command, so a failed comparison shows what
    // was run.
    return std::system(command.c_str()) == 0 ? "" : "lp_solve failed: " + command;
}
#endif

TEST_F(lp55, parameter_files_are_the_ones_the_lp_solve_cli_writes_and_reads) {
    SKIP_ON_WINDOWS("the lp_solve CLI is Linux's");
#if !defined(_WIN32)
    // Read at verbosity 5 to match the -v5 given to the CLI, so the two sides start alike.
    double h = real({"read_lp", model_lp, 5});
    ASSERT_EQ(cli("-v5 -wpar " + temp_file("cli.ini") + " " + model_lp), "");
    ASSERT_EQ(real({"write_params", h, temp_file("own.ini"), ""}), 1);
    // Compared byte for byte, so a difference in order, spacing or number format counts as well as
    // one in a value.
    EXPECT_EQ(file_text(temp_file("own.ini")), file_text(temp_file("cli.ini")));

    // Each option moves one setting off its default, so that the reads below can only pass if the
    // file was really taken in.
    ASSERT_EQ(cli("-v5 -e 0.05 -piv1 -epsel 1e-11 -ga 0.01 -wpar " + temp_file("set.ini") + " " + model_lp), "");
    EXPECT_EQ(real({"read_params", h, temp_file("set.ini"), ""}), 1);
    EXPECT_EQ(real({"get_epsint", h}), 0.05);
    EXPECT_EQ(real({"get_pivoting", h}), 1);  // PRICER_DANTZIG
    EXPECT_EQ(real({"get_epsel", h}), 1e-11);
    EXPECT_EQ(real({"get_mip_gap", h, 1}), 0.01);
    ASSERT_EQ(real({"write_params", h, temp_file("again.ini"), ""}), 1);
    // Writing the settings again must give the CLI's own file back, which also covers those that
    // are not read one by one here.
    EXPECT_EQ(file_text(temp_file("again.ini")), file_text(temp_file("set.ini")));
    ok({"reset_params", h});
    EXPECT_EQ(real({"get_epsint", h}), 1e-7);
#endif
}

TEST_F(lp55, read_params_refuses_what_the_setting_commands_refuse) {
    double h = make_model(0, 0);
    // Read before the file is, so the check below needs no literal default.
    const double negrange = real({"get_negrange", h});
    write_text(temp_file("bad.ini"),
               "[Default]\nEpsInt=0.5\nNegRange=1\nPivoting=PRICER_DEVEX + PRICE_PARTIAL\nInfinite=nan\nMaxPivot=99\n");
    // Refused entries do not fail the call. Each is skipped by itself and its setting keeps its
    // value, while MaxPivot, the last line, is still applied.
    EXPECT_EQ(real({"read_params", h, temp_file("bad.ini"), ""}), 1);
    EXPECT_EQ(real({"get_epsint", h}), 1e-7);
    EXPECT_EQ(real({"get_negrange", h}), negrange);
    EXPECT_EQ(real({"get_pivoting", h}), 34);  // PRICER_DEVEX + PRICE_ADAPTIVE
    EXPECT_EQ(real({"get_infinite", h}), 1e30);
    EXPECT_EQ(real({"get_maxpivot", h}), 99);
}

// lp_solve never returned from options with a '-' that opens no "-H" (found
// by the fuzzer): they are refused, 0, and no file is touched; "-H name"
// and a '-' inside the header's name are taken.
TEST_F(lp55, parameter_options_lp_solve_would_hang_on_are_refused) {
    double h = make_model(0, 1);
    for (const char *options : {"-", "x -y", "-X", "-H a -x", "scratch-1/a.lp"}) {
        SCOPED_TRACE(options);
        // Written anew for each option text, so a file changed by one pass cannot hide in the
        // next.
        write_text(temp_file("kept.ini"), "kept\n");
        EXPECT_EQ(real({"write_params", h, temp_file("kept.ini"), options}), 0);
        EXPECT_EQ(file_text(temp_file("kept.ini")), "kept\n");
        EXPECT_EQ(real({"read_params", h, temp_file("kept.ini"), options}), 0);
    }
    for (const char *options : {"", "-H section", "-H a-b", "-Hname"})
        EXPECT_EQ(real({"write_params", h, temp_file("taken.ini"), options}), 1) << options;
}

// ---- sparse read-back and values of rows

TEST_F(lp55, rows_and_columns_answer_their_nonzeros_and_numbers) {
    double h = real({"read_lp", model_lp, 1});
    call_result row = ok({"get_rowex", h, 2}, 3);
    // Nonzeros come first and their column numbers second: row 2 has 1 in column 1 and -1 in
    // column 2, and column 3 is left out.
    EXPECT_EQ(row[0].reals(), (std::vector<double>{1, -1}));
    EXPECT_EQ(row[1].reals(), (std::vector<double>{1, 2}));
    EXPECT_EQ(row[0].rows(), 1);
    EXPECT_EQ(row[2].real(), 1);
    call_result column = ok({"get_columnex", h, 3}, 3);
    // For a column the numbers are rows, and 0 is the objective: column 3 has 4 there, 1 in row 1,
    // nothing in row 2 and 3 in row 3.
    EXPECT_EQ(column[0].reals(), (std::vector<double>{4, 1, 3}));
    EXPECT_EQ(column[1].reals(), (std::vector<double>{0, 1, 3}));
    EXPECT_EQ(column[0].cols(), 1);
    for (auto [command, number] : {std::pair{"get_rowex", 4}, {"get_rowex", -1}, {"get_columnex", 0}, {"get_columnex", 4}}) {
        // A number outside the model gives empty results and status 0, not an error.
        call_result refused = ok({command, h, number}, 3);
        EXPECT_EQ(refused[0].size(), 0u) << command << " " << number;
        EXPECT_EQ(refused[2].real(), 0) << command << " " << number;
    }
}

TEST_F(lp55, a_row_has_its_value_at_the_solution_and_at_dense_and_sparse_points) {
    double h = real({"read_lp", model_lp, 1});
    EXPECT_EQ(real({"get_constr_value", h, 1}), 0);  // no solution yet
    ASSERT_EQ(real({"solve", h}), 0);
    // Row 0 is the objective function.
    EXPECT_DOUBLE_EQ(real({"get_constr_value", h, 0}), 13.25);
    EXPECT_DOUBLE_EQ(real({"get_constr_value", h, 1}), 5.5);
    EXPECT_DOUBLE_EQ(real({"get_constr_value", h, 3, std::vector<double>{1, 2, 3}}), 10);
    // A sparse point gives values and then their columns, and the others count as 0: with 5 in
    // column 1 and 7 in column 3 the objective is 3 * 5 + 4 * 7 = 43.
    EXPECT_DOUBLE_EQ(real({"get_constr_value", h, 0, std::vector<double>{5, 7}, std::vector<double>{1, 3}}), 43);
    // The model has no column 4, so the answer is 0, which a caller cannot tell from a row whose
    // value is 0.
    EXPECT_EQ(real({"get_constr_value", h, 0, std::vector<double>{5}, std::vector<double>{4}}), 0);
    EXPECT_EQ(real({"get_constr_value", h, 9}), 0);
    // A dense point needs a value for each of the three columns, and a shorter one is an error.
    EXPECT_EQ(error({"get_constr_value", h, 1, std::vector<double>{1, 2}}), "invalid vector.");
}

// ---- numbers in a text

// Too few numbers are refused before lp_solve sees them: lp_solve would mark
// the model so that every later text call on it is answered and ignored.
TEST_F(lp55, numbers_in_a_text_build_the_model_and_too_few_or_nan_are_refused) {
    double h = make_model(0, 3);
    EXPECT_EQ(real({"str_set_obj_fn", h, "3 2 4"}), 1);
    EXPECT_EQ(real({"str_add_constraint", h, "1 1 1", GE, 5.5}), 1);
    EXPECT_EQ(real({"str_add_constraint", h, "1 -1 0", LE, 3}), 1);
    EXPECT_EQ(real({"str_add_constraint", h, "1 1", GE, 1}), 0);  // too few numbers
    EXPECT_EQ(real({"str_add_constraint", h, "1 nan 1", GE, 1}), 0);
    // One number for each row: two are enough, because the two refused constraints above added
    // none. They replace the 5.5 and 3 given with the rows.
    EXPECT_EQ(real({"str_set_rh_vec", h, "6 2"}), 1);
    EXPECT_EQ(real({"str_set_obj_fn", h, "NaN 1 1"}), 0);
    EXPECT_EQ(real({"str_set_rh_vec", h, "6"}), 0);
    EXPECT_EQ(real({"str_add_column", h, "1 x 2"}), 0);
    // A column's text starts with its objective coefficient, followed by one number for each row.
    EXPECT_EQ(real({"str_add_column", h, "0 1 2"}), 1);
    EXPECT_EQ(ok({"get_column", h, 4})[0].reals(), (std::vector<double>{0, 1, 2}));
    // Taken out again so that the text below shows just the three original columns.
    ok({"del_column", h, 4});
    EXPECT_EQ(ok({"write_lpex", h})[0].text(),
              "/* Objective function */\nmin: +3 C1 +2 C2 +4 C3;\n\n/* Constraints */\n+C1 +C2 +C3 >= 6;\n+C1 -C2 <= 2;\n");
    // A wrong constraint type is an error of the call, while wrong numbers in the text only answer
    // 0.
    EXPECT_EQ(error({"str_add_constraint", h, "1 1 1", 7, 1}), "invalid constraint type.");
}

// ---- settings with an answer

TEST_F(lp55, settings_of_lp_solve_5_5_answer_as_lp_solve_does) {
    double h = make_model(0, 0);
    EXPECT_EQ(real({"set_epslevel", h, 2}), 1);  // EPS_LOOSE
    EXPECT_EQ(real({"get_epsel", h}), 1e-10);
    // A level that is refused leaves the tolerances of the last accepted one in place.
    EXPECT_EQ(real({"set_epslevel", h, 9}), 0);
    EXPECT_EQ(real({"get_epsel", h}), 1e-10);
    // The largest int32_t, which stands for no limit.
    EXPECT_EQ(real({"get_presolveloops", h}), 2147483647);
    // Pseudo-costs live only while branch and bound runs.
    double mip = real({"read_lp", model_lp, 1});
    ok({"set_bb_rule", mip, 5});  // NODE_PSEUDOCOSTSELECT
    ASSERT_EQ(real({"solve", mip}), 0);
    // The solve is over, so there is nothing to set, and the read below answers zeros in full
    // length, one for each column.
    EXPECT_EQ(real({"set_pseudocosts", mip, std::vector<double>{1, 2, 3}, std::vector<double>{4, 5, 6}, 3}), 0);
    call_result costs = ok({"get_pseudocosts", mip}, 4);
    EXPECT_EQ(costs[0].reals(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(costs[1].reals(), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(costs[2].real(), 0);
    EXPECT_EQ(costs[3].real(), 0);
    EXPECT_EQ(real({"is_use_names", h, 1}), 1);
    // The 1 picks rows and the 0 switches their names off; the columns, read with 0 below, keep
    // theirs.
    ok({"set_use_names", h, 1, 0});
    EXPECT_EQ(real({"is_use_names", h, 1}), 0);
    EXPECT_EQ(real({"is_use_names", h, 0}), 1);
    double m = real({"read_lp", model_lp, 1});
    EXPECT_EQ(real({"set_unbounded", m, 3}), 1);
    EXPECT_EQ(real({"is_unbounded", m, 3}), 1);
    // Unbounded means that the lower bound becomes minus lp_solve's infinity, 1e30.
    EXPECT_EQ(real({"get_lowbo", m, 3}), -1e30);
    // The model has three columns, so 4 is refused with 0.
    EXPECT_EQ(real({"set_unbounded", m, 4}), 0);
    EXPECT_EQ(real({"resize_lp", m, 2, 2}), 1);
    EXPECT_EQ(real({"resize_lp", m, -1, 2}), 0);
    EXPECT_EQ(real({"dualize_lp", real({"read_lp", model_lp, 1})}), 0);  // lp_solve dualizes no MIP
    // This model has no integer column, so it can be dualized. Its right-hand sides 1, 2 and 0
    // become the new objective, where C3 does not appear because its coefficient is 0.
    double lp = one_column_model(false);
    EXPECT_EQ(real({"dualize_lp", lp}), 1);
    // min x within x >= 1, x >= 2, x >= 0: its dual, a column for each row.
    EXPECT_EQ(ok({"write_lpex", lp})[0].text(),
              "/* Objective function */\nmax: +C1 +2 C2;\n\n/* Constraints */\n+C1 +C2 +C3 <= 1;\n");
}

}  // namespace
