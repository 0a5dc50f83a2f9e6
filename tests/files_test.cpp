// Reading and writing model files, XLI and BFP libraries, the output file and
// lp_solve's printers, against the real lp_solve and libraries it really loads.
#include <unistd.h>
#if defined(_WIN32)
#include "windows/test_bridge.h"
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// lp_solve's infinity and constraint types.
constexpr double infinity = 1e30;
// These are doubles because every number comes back from the plug-in as one. A row of neither type
// is taken by describe() as an equality.
constexpr double LE = 1, GE = 2;

// Initialised from top to bottom within this file, so data_dir has to stay above the three names
// built from it.
const std::string data_dir = KESTRIX_TEST_DATA;
const std::string model_lp = data_dir + "/model.lp";
const std::string model_mps = data_dir + "/model.mps";
const std::string model_fmps = data_dir + "/model.fmps";
// The test libraries by the short names lp_solve turns into file names.
const std::string test_xli = KESTRIX_TEST_XLI;
// Each test library also serves as the wrong kind for the other loader: set_XLI is given this one
// and set_BFP is given test_xli, and both must answer 0.
const std::string test_bfp = KESTRIX_TEST_BFP;

// What model.lp, model.mps and model.fmps all describe.
const std::string fixture_model =
    "min, name ''\n"
    "columns: x y z\n"
    "objective: 3 2 4\n"
    "integer: 0 1 0\n"
    "lower: 0 0 -1\n"
    "upper: 4 1e+30 6\n"
    "demand: 1 1 1 in [5.5, 1e+30]\n"
    "spread: 1 -1 0 in [-2, 3]\n"
    "mix: 1 0 3 in [2, 1e+30]\n";
constexpr double fixture_optimum = 13.25;

// The model the test XLI builds: min x + y; c1: x + 2y >= 4; c2: 3x + y >= 6.
constexpr double xli_model_optimum = 2.8;

// Binary mode keeps line ends as they were written, so comparisons are byte for byte. A file that
// can't be opened gives an empty string, not an error, so a test expecting text fails on the
// comparison.
std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Numbers take the stream's default six significant digits, which is why infinity reads as 1e+30
// in the expected texts. Values that differ beyond the sixth digit look equal here. An empty
// vector gives an empty string.
std::string joined(const std::vector<double> &values) {
    std::ostringstream text;
    for (std::size_t i = 0; i < values.size(); ++i) text << (i ? " " : "") << values[i];
    return text.str();
}

std::vector<std::string> names(const value &v) {
    std::vector<std::string> rows = v.text_rows();
    for (std::string &row : rows) row.erase(row.find_last_not_of(' ') + 1);
    return rows;
}

// The names of the entries of a folder, in order.
std::vector<std::string> files_in(const fs::path &folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the test XLI was last handed. Holding the library open here keeps its
// record when lp_solve lets go of it with the model. Under Wine it is a Linux
// library, which the test bridge holds.
#if defined(_WIN32)
class xli_record {
public:
    std::string last_call() const {
        const char *text = library_.text("xli_recorder_last_call");
        return text ? text : "test XLI not loaded";
    }

private:
    test_bridge::library library_{KESTRIX_TEST_XLI_FILE};
};
#else
class xli_record {
public:
    xli_record() : library_(dlopen(KESTRIX_TEST_XLI_FILE, RTLD_NOW)) {
        if (library_)
            last_call_ = reinterpret_cast<const char *(*)()>(
                dlsym(library_, "xli_recorder_last_call"));
    }
    ~xli_record() {
        if (library_) dlclose(library_);
    }
    std::string last_call() const { return last_call_ ? last_call_() : "test XLI not loaded"; }

private:
    void *library_;
    const char *(*last_call_)() = nullptr;
};
#endif

// Shared ground for every test here: a fresh folder for its files, a text form of a model to
// compare, and a way to catch printed output. The aliases below only give the tests suite names by
// subject, and those names also end up in the folder's name.
class files_test : public plugin_test {
protected:
    // Belongs to one test alone, so a test may count its entries to show that no stray file was
    // left.
    fs::path dir;

    // The process id together with the suite and test names keeps tests running at the same time
    // out of each other's folders. Process ids are reused, so whatever an earlier run left under
    // the same name is removed before the folder is made.
    void SetUp() override {
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = temp_file("kestrix-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "." +
                        test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Takes away everything a test wrote. remove_all accepts a folder that is already gone.
    void TearDown() override { fs::remove_all(dir); }

    // Forward slashes are used on every platform, so the names can be compared with what a library
    // reports. An empty name gives the folder itself with a slash at its end, which the test of
    // long file names relies on.
    std::string path(const std::string &name) const { return (dir / name).generic_string(); }

    // Every part of a model, through the query commands.
    std::string describe(double h) {
        // The result is laid out like fixture_model, so one string comparison covers names,
        // objective, integer columns, bounds, coefficients and row limits. Special ordered sets
        // are not part of it, and tests of those compare written files instead.
        std::ostringstream text;
        int rows = static_cast<int>(real({"get_Nrows", h}));
        int cols = static_cast<int>(real({"get_Ncolumns", h}));
        text << (real({"is_maxim", h}) ? "max" : "min") << ", name '"
             << ok({"get_lp_name", h})[0].text() << "'\n";
        text << "columns:";
        for (const std::string &name : names(ok({"get_col_names", h})[0])) text << " " << name;
        text << "\nobjective: " << joined(reals({"get_obj_fn", h})) << "\n";
        text << "integer: " << joined(reals({"is_int", h})) << "\n";
        text << "lower: " << joined(reals({"get_lowbo", h})) << "\n";
        text << "upper: " << joined(reals({"get_upbo", h})) << "\n";
        std::vector<std::string> row_names = names(ok({"get_row_names", h})[0]);
        // The matrix comes column by column, so row i of column j is at i + j * rows. With 3 rows,
        // row 1 of column 2 is element 7. Reading through at() turns an answer of the wrong size
        // into a failed test, not a read past the end.
        std::vector<double> matrix = reals({"get_mat", h});
        std::vector<double> types = reals({"get_constr_type", h});
        // Entry 0 belongs to the objective function, so the right side of constraint i, counted
        // from 0, is entry i + 1. The types and ranges have no such entry and are indexed by i.
        std::vector<double> rh = reals({"get_rh", h});
        std::vector<double> ranges = reals({"get_rh_range", h});
        for (int i = 0; i < rows; ++i) {
            text << row_names.at(i) << ":";
            for (int j = 0; j < cols; ++j) text << " " << matrix.at(i + j * rows);
            // A range row may come back as either of its sides: compare the
            // interval the row must lie in.
            double low = -infinity, high = infinity;
            // A side the type does not limit stays infinite, and an equality sets both sides to
            // its right side. The range then closes the open side: >= -2 with a range of 5 gives
            // [-2, 3], and so does <= 3 with a range of 5.
            if (types.at(i) != LE) low = rh.at(i + 1);
            if (types.at(i) != GE) high = rh.at(i + 1);
            if (types.at(i) == GE && ranges.at(i) < infinity) high = low + ranges.at(i);
            if (types.at(i) == LE && ranges.at(i) < infinity) low = high - ranges.at(i);
            text << " in [" << low << ", " << high << "]\n";
        }
        return text.str();
    }

    double optimum(double h) {
        // 0 is lp_solve's answer for an optimal solution. The check doesn't stop the test, so the
        // objective is still fetched after another answer. The model stays solved, which the
        // printing tests use before they print results.
        EXPECT_EQ(real({"solve", h}), 0);
        return real({"get_objective", h});
    }

    // What lp_solve prints for the calls, caught in an output file; setting
    // the output back to standard output closes the file.
    std::string printed_by(double h, std::initializer_list<std::initializer_list<value>> calls) {
        std::string file = path("printed.txt");
        EXPECT_EQ(real({"set_outputfile", h, file}), 1);
        // Printers return no value to the caller; their text goes to the output file alone.
        for (const auto &args : calls) EXPECT_EQ(ok(args).created(), 0);
        // This has to come before the file is read, because text still held in the stream's buffer
        // would not be in the file yet.
        EXPECT_EQ(real({"set_outputfile", h, ""}), 1);
        std::string text = read_file(file);
        // Removed so that a later call in the same test can't find this call's text.
        fs::remove(file);
        return text;
    }
};

using reading = files_test;
using xli = files_test;
using writing = files_test;
using printing = files_test;

// ---- reading models

TEST_F(reading, each_reader_and_alias_reads_its_format_with_verbosity_4_and_no_name) {
    const struct {
        const char *command;
        const std::string &file;
    } readers[] = {
        {"read_lp", model_lp},   {"read_LP", model_lp},          {"read_lp_file", model_lp},
        {"read_mps", model_mps}, {"read_MPS", model_mps},        {"read_freemps", model_fmps},
        {"read_freeMPS", model_fmps},
    };
    // Handles count up from 0, and no model is deleted inside the loop, so each read must answer
    // with the next number. A reader that used up two handles would show at the following one.
    double expected_handle = 0;
    for (const auto &r : readers) {
        SCOPED_TRACE(r.command);
        double h = real({r.command, r.file});
        EXPECT_EQ(h, expected_handle++);
        // The LP file and both MPS files hold the same model, so one expected text serves every
        // reader.
        EXPECT_EQ(describe(h), fixture_model);
        EXPECT_EQ(real({"get_verbose", h}), 4);
        EXPECT_NEAR(optimum(h), fixture_optimum, 1e-9);
    }
}

TEST_F(reading, optional_verbosity_and_model_name) {
    // A verbosity with a fraction is cut, not rounded: 5.9 becomes 5.
    double h = real({"read_lp", model_lp, 5.9, "given name"});
    EXPECT_EQ(real({"get_verbose", h}), 5);
    EXPECT_EQ(ok({"get_lp_name", h})[0].text(), "given name");
    // The model name may be left out while the verbosity is given; the name is then empty.
    h = real({"read_LP", model_lp, 1});
    EXPECT_EQ(real({"get_verbose", h}), 1);
    EXPECT_EQ(ok({"get_lp_name", h})[0].text(), "");
    // A model name is cut to 49 characters without an error, unlike a file name, which is refused
    // when it is too long.
    h = real({"read_lp_file", model_lp, 4, std::string(60, 'n')});
    EXPECT_EQ(ok({"get_lp_name", h})[0].text(), std::string(49, 'n'));
    h = real({"read_MPS", model_mps, 6});
    EXPECT_EQ(real({"get_verbose", h}), 6);
    h = real({"read_freeMPS", model_fmps, 2});
    EXPECT_EQ(real({"get_verbose", h}), 2);
}

// lp_solve would take a verbosity of 8 as its free-format flag, and a negative
// one as every dialect flag at once.
TEST_F(reading, a_verbosity_never_changes_the_mps_dialect) {
    // The file is in free format, so the fixed-format reader must fail on it. That makes the
    // failure a probe: if 8 or -1 got through as a format flag in the next two calls, the read
    // would succeed.
    EXPECT_EQ(error({"read_mps", model_fmps}), "read_MPS can't read file.");
    EXPECT_EQ(error({"read_mps", model_fmps, 8}), "read_MPS can't read file.");
    EXPECT_EQ(error({"read_MPS", model_fmps, -1}), "read_MPS can't read file.");
    // The other direction: the file still reads as fixed format, and 8 is brought down to a
    // verbosity of 6. For the free reader below, -1 is brought up to 0.
    double h = real({"read_mps", model_mps, 8});
    EXPECT_EQ(real({"get_verbose", h}), 6);
    h = real({"read_freemps", model_fmps, -1});
    EXPECT_EQ(real({"get_verbose", h}), 0);
    EXPECT_EQ(describe(h), fixture_model);
}

// Given with the verbosity, MPS_IBM (16: an integer column without bounds is
// binary) and MPS_NEGOBJCONST (32: the objective constant is negated) pass
// through to lp_solve; the format stays the reader's.
TEST_F(reading, the_ibm_and_negated_objective_constant_options_pass_with_the_verbosity) {
    const std::string fixed = data_dir + "/dialects.mps", free = data_dir + "/dialects.fmps";
    // The expected values follow from taking 16 and 32 out of the number given and limiting what
    // is left. 5 + 32 leaves verbosity 5 and negates the constant; 48 is 16 + 32 and leaves 0; 8 +
    // 16 leaves 8, which becomes 6.
    const struct {
        double given;
        double verbosity;
        std::vector<double> upper;
        double constant;
    } cases[] = {
        {1, 1, {infinity, infinity}, 10},
        {1 + 16, 1, {1, infinity}, 10},
        {5 + 32, 5, {infinity, infinity}, -10},
        {48, 0, {1, infinity}, -10},
        {8 + 16, 6, {1, infinity}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // Both files are read before the body runs, one through each reader, and must answer
        // alike. Since the option numbers are the same for both, a difference would point at the
        // reader and not at the option.
        for (double h : {real({"read_mps", fixed, c.given}), real({"read_freemps", free, c.given})}) {
            EXPECT_EQ(real({"get_verbose", h}), c.verbosity);
            EXPECT_EQ(reals({"get_upbo", h}), c.upper);
            // Row 0 is the objective function, and its right side holds the objective constant.
            EXPECT_EQ(real({"get_rh", h, 0}), c.constant);
        }
    }
    // The 8 is dropped even when it comes with both options, so the fixed-format reader still
    // refuses a free-format file.
    EXPECT_EQ(error({"read_mps", free, 16 + 32 + 8}), "read_MPS can't read file.");
}

TEST_F(reading, argument_counts_name_the_command_as_called) {
    // The number in each message is the largest count the command takes, though fewer may do:
    // read_lp works with a file name alone. Cases lie on both sides of the allowed range, and
    // aliases are named as they were called, not by a common name.
    const struct {
        std::vector<value> args;
        const char *message;
    } cases[] = {
        {{"read_lp"}, "read_lp requires 3 arguments."},
        {{"read_lp_file", model_lp, 4, "n", 1}, "read_lp_file requires 3 arguments."},
        {{"read_LP"}, "read_LP requires 3 arguments."},
        {{"read_mps", model_mps, 4, 5}, "read_mps requires 2 arguments."},
        {{"read_MPS"}, "read_MPS requires 2 arguments."},
        {{"read_freeMPS"}, "read_freeMPS requires 2 arguments."},
        {{"read_freemps", model_fmps, 4, 5}, "read_freemps requires 2 arguments."},
        {{"read_XLI", test_xli}, "read_XLI requires 5 arguments."},
        {{"read_XLI"}, "read_XLI requires 5 arguments."},
        {{"read_XLI", test_xli, "m", "d", "o", 4, 5}, "read_XLI requires 5 arguments."},
    };
    // Called through the host directly, since the number of values handed back is checked along
    // with the message.
    for (const auto &c : cases) {
        call_result r = host.call(c.args);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.created(), 0) << c.message;
    }
    // An empty list of handles shows that no refused call left a model behind.
    EXPECT_EQ(ok({"print_handle"})[0].rows(), 0);
}

TEST_F(reading, argument_types) {
    EXPECT_EQ(error({"read_lp", 5}), "Expecting a character element.");
    EXPECT_EQ(error({"read_lp", model_lp, "4"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"read_lp", model_lp, 4, 7}), "Expecting a character element.");
    // Two rows of text can't be one file name, so they are refused before any file is opened.
    EXPECT_EQ(error({"read_lp", value::char_rows({"ab", "cd"})}), "Expecting a single row string.");
    EXPECT_EQ(error({"read_XLI", test_xli, "m", "d", "o", "4"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"read_XLI", test_xli, 2}), "Expecting a character element.");
    // read_freemps takes its verbosity first, the others read in order.
    EXPECT_EQ(error({"read_mps", 5, "x"}), "Expecting a character element.");
    // Both arguments have the wrong type in this call and the one above, so the message tells
    // which is looked at first.
    EXPECT_EQ(error({"read_freemps", 5, "x"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"read_freeMPS", 5, 4}), "Expecting a character element.");
}

TEST_F(reading, a_failed_read_names_lp_solve_s_reader_and_uses_up_no_handle) {
    const std::string missing = path("missing");
    // Two models take handles 0 and 1, and deleting the first leaves a gap at 0. A failed read
    // that took a handle, even for a moment without giving it back, would fill that gap or move
    // the numbers checked at the end.
    make_model(0, 0);
    make_model(0, 0);
    ok({"delete_lp", 0});
    // The messages name lp_solve's reader and not the command as called: read_lp_file reports
    // read_LP, and read_freemps reports read_freeMPS. This differs from the argument count
    // messages, which keep the caller's spelling.
    const struct {
        std::vector<value> args;
        const char *message;
    } cases[] = {
        {{"read_lp", missing}, "read_LP can't read file."},
        {{"read_LP", missing, 4}, "read_LP can't read file."},
        {{"read_lp_file", model_mps, 4, "m"}, "read_LP can't read file."},
        {{"read_mps", missing}, "read_MPS can't read file."},
        {{"read_MPS", model_lp, 4}, "read_MPS can't read file."},
        {{"read_freemps", missing}, "read_freeMPS can't read file."},
        {{"read_freeMPS", model_lp}, "read_freeMPS can't read file."},
        {{"read_XLI", path("no_such_xli"), "m"}, "read_XLI can't read file."},
        {{"read_XLI", "", "m", "", "", 4}, "read_XLI can't read file."},
    };
    for (const auto &c : cases) {
        call_result r = host.call(c.args);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.created(), 0) << c.message;
    }
    // After all the failures just handle 1 is listed. The next read takes the freed 0, and the one
    // after it goes on with 2.
    EXPECT_EQ(reals({"print_handle"}), std::vector<double>{1});
    EXPECT_EQ(real({"read_mps", model_mps}), 0);
    EXPECT_EQ(real({"read_lp", model_lp}), 2);
}

// lp_solve's MPS readers crashed on a set member that names no column, as
// the two-column style of fixed MPS gives one (spec_sections.mps, from
// CoinUtils' samples), and on an SOS section before COLUMNS; they took a set
// without members, which crashed lp_solve at the next add_column, and sets
// add_SOS refuses. A NUL byte got a bad line past the check. Such a file is
// refused; sets in the form lp_solve writes read back.
TEST_F(reading, an_sos_section_lp_solve_would_crash_on_refuses_the_file) {
    const std::string head =
        "NAME\nROWS\n N  obj\n L  c1\nCOLUMNS\n"
        "    x2        obj                 -9   c1                   5\n"
        "    x3        obj                 -6   c1                   8\n"
        "RHS\n    rhs       c1               10000\nSOS\n";
    const struct {
        const char *reader;
        std::string file;
    } refused[] = {
        {"read_mps", "/usr/share/coin/Data/Sample/spec_sections.mps"},
        {"read_mps", head + " S1 set1\n    x2\n    x3\nENDATA\n"},
        {"read_mps", head + " S2 set2\n    x2                            20\n    x3                            40\nENDATA\n"},
        {"read_mps", head + " S1 SOS       s1                   1\n    SOS       xx                   1\nENDATA\n"},
        {"read_mps", head + " S1 SOS       s1                   1\n    SOS       x2\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 1\n SOS x2 1\n SOS xx 2\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 1\n x2 1 x3\n S1 set3 5\nENDATA\n"},
        {"read_mps", "NAME\nROWS\n N  obj\nSOS\n S1 SOS       s1                   1\n    SOS       x2                   1\n"
                     "COLUMNS\n    x2        obj                 -9\nENDATA\n"},
        {"read_freemps", "NAME\nROWS\n N obj\nSOS\n S1 SOS s1 1\n SOS x2 1\nCOLUMNS\n x2 obj -9\nENDATA\n"},
        {"read_mps", head + " S1 SOS       s1                   1\n S1 SOS       s2                   1\n"
                            "    SOS       x2                   1\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 1\n SOS x2 1\n S2 SOS s2 2\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 1\nBOUNDS\nENDATA\n"},
        {"read_freemps", head + " SOS x2 1\n S1 SOS s1 1\n SOS x3 1\nENDATA\n"},
        {"read_freemps", head + " S3 SOS s1 1\n SOS x2 1\n SOS x3 2\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 nan\n SOS x2 1\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 inf\n SOS x2 1\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 3e9\n SOS x2 1\nENDATA\n"},
        {"read_freemps", head + " S1 SOS s1 1\n SOS x2 nan\nENDATA\n"},
        {"read_mps", head + " S1 SOS       s1                   1\n    SOS       x2   " + std::string(1, '\0') +
                            "            1\nENDATA\n"},
        {"read_freemps", head + std::string("* a NUL \0 in a comment\n") + " S1 SOS s1 1\n SOS x2 1\nENDATA\n"},
        {"read_mps", "/dev/zero"},
    };
    for (const auto &r : refused) {
        std::string file = r.file;
        if (file[0] != '/') {
            file = path("sets.mps");
            std::ofstream(file) << r.file;
        }
        std::string answer = in_child(30, [&] {
            call_result read = host.call({r.reader, file, 1});
            return read.ok() ? "read" : read.error;
        });
        EXPECT_EQ(answer, r.reader == std::string("read_mps") ? "read_MPS can't read file."
                                                              : "read_freeMPS can't read file.")
            << r.file;
    }
    EXPECT_EQ(reals({"print_handle"}).size(), 0u);

    std::ofstream(path("written.mps")) << head << " S1 SOS       s1                   1\n"
                                       << "    SOS       x2                   1\n"
                                       << "    SOS       x3                   2\nENDATA\n";
    double h = real({"read_mps", path("written.mps"), 1});
    EXPECT_EQ(reals({"is_SOS_var", h}), (std::vector<double>{1, 1}));
    ok({"add_SOS", h, "s2", 2, 2, std::vector<double>{1, 2}, std::vector<double>{3, 4}});
    for (const char *writer : {"write_mps", "write_freemps"}) {
        SCOPED_TRACE(writer);
        EXPECT_EQ(real({writer, h, path("again.mps")}), 1);
        double copy = real({writer == std::string("write_mps") ? "read_mps" : "read_freemps", path("again.mps")});
        EXPECT_EQ(reals({"is_SOS_var", copy}), (std::vector<double>{1, 1}));
        EXPECT_EQ(real({"write_lp", copy, path("copy.lp")}), 1);
        EXPECT_EQ(real({"write_lp", h, path("original.lp")}), 1);
        EXPECT_EQ(read_file(path("copy.lp")), read_file(path("original.lp")));
        ok({"delete_lp", copy});
    }
}

// lp_solve's LP reader crashed on an SOS section with no column before it,
// as in the file its writer writes for a set on a model whose rows are
// empty (found by the fuzzer), and kept a set whose members name no column,
// which crashed lp_solve at the next add_column. It overran a message
// buffer warning of a zero coefficient on a name of 197 characters, as in
// the file its writer writes for an empty row (found by the fuzzer): a name
// past 160 characters refuses the file. Such files are refused, as is a NUL
// byte, even in a comment; sets on columns, and names of 160, read.
TEST_F(reading, an_lp_file_lp_solve_would_crash_on_is_refused) {
    double written = make_model(1, 1);
    ok({"add_SOS", written, "x", 1, 6, std::vector<double>{1}, std::vector<double>{0}});
    EXPECT_EQ(real({"write_lp", written, path("written.lp")}), 1);
    const std::string refused[] = {
        path("written.lp"),
        "min: ;\nsos2\ns: x:1;\n",
#if !defined(_WIN32)  // bridge_lays_models_out_for_linux: the sets the plug-in counts members of are not where it looks
        "max: x;\nc1: x <= 4;\nsos2\ns: y:1;\n",
        "max: x;\nc1: x <= 4;\nSOS\ns: y:1 <= 2:1;\n",
#endif
        std::string("/* \0 */ max: x;\nc1: x <= 4;\n", 29),
        "/dev/zero",
        "min: ;\n0 " + std::string(201, 'n') + " <= 0;\n",
        "min: ;\nc1: 3 " + std::string(161, 'n') + " <= 4;\n",
    };
    for (const std::string &text : refused) {
        std::string file = text;
        if (text.find('\n') != std::string::npos) {  // a file's text, not its name
            file = path("sets.lp");
            std::ofstream(file) << text;
        }
        std::string answer = in_child(30, [&] {
            call_result read = host.call({"read_lp", file, 1});
            if (!read.ok()) return read.error;
            call_result grown = host.call({"add_column", read[0].real(), std::vector<double>{0, 1}});
            return std::string(grown.ok() ? "read, a column added" : "read");
        });
        EXPECT_EQ(answer, "read_LP can't read file.") << text;
    }
    std::ofstream(path("long.lp")) << "min: ;\nc1: 3 " + std::string(160, 'n') + " <= 4;\n";
    EXPECT_EQ(ok({"get_col_name", real({"read_lp", path("long.lp")}), 1})[0].text(), std::string(160, 'n'));
    std::ofstream(path("sets.lp")) << "/* sos2 */ max: x + y;\nc1: x + y <= 4;\nsos2\ns: x:1, y:2;\n";
    double h = real({"read_lp", path("sets.lp")});
    EXPECT_EQ(reals({"is_SOS_var", h}), (std::vector<double>{1, 1}));
    ok({"add_column", h, std::vector<double>{0, 1}});
    EXPECT_EQ(reals({"is_SOS_var", h}), (std::vector<double>{1, 1, 0}));
}

// A file name reaches lp_solve whole or not at all: one too long for its
// 260-byte buffer, or holding a NUL, would name another file.
TEST_F(reading, file_names_of_up_to_259_characters_are_read_and_longer_ones_refused) {
    // The folder's name and the ".lp" are taken off 259 to find how many letters to add. A prefix
    // of 60 characters gives 60 + 196 + 3 = 259. The subtraction is unsigned, so the prefix must
    // not be longer than 256.
    std::string prefix = path("");
    std::string file = prefix + std::string(259 - prefix.size() - 3, 'f') + ".lp";
    fs::copy_file(model_lp, file);
    EXPECT_EQ(describe(real({"read_lp", file})), fixture_model);
    const std::string too_long = "Expecting a text of at most 259 characters.";
    const std::string with_nul = "Expecting a text without NUL characters.";
    for (const char *reader : {"read_lp", "read_mps", "read_freemps"}) {
        SCOPED_TRACE(reader);
        // One character more makes 260, which would leave no room in the buffer for the closing
        // NUL.
        EXPECT_EQ(error({reader, file + "x"}), too_long);
        // The length 5 is given because a string built from the literal alone would stop at the
        // NUL and be empty. Read as a C string, the whole name would be model_lp, a file that
        // exists and would load.
        EXPECT_EQ(error({reader, model_lp + std::string("\0.bak", 5)}), with_nul);
    }
    EXPECT_EQ(error({"read_XLI", test_xli, "m.x", std::string(260, 'd')}), too_long);
    EXPECT_EQ(error({"read_XLI", std::string("xli\0", 4), "m.x"}), with_nul);
    // The one model listed is from the successful read, so the refused calls created none.
    EXPECT_EQ(ok({"print_handle"})[0].size(), 1u);
}

// Nothing is written under the name a cut would have made.
TEST_F(writing, file_names_too_long_or_holding_a_nul_are_refused_and_no_file_is_touched) {
    double h = real({"read_lp", model_lp});
    const std::string short_name = path("m.lp");
    // The names holding a NUL start with this one and would end there if they were cut, so the
    // appearance of this file would give the cut away.
    std::string long_name = short_name + "/";
    while (long_name.size() < 285) long_name += "d/";
    // Limits differ by argument: file and library names may have 259 characters, but the options
    // of write_XLI just 49. A NUL is refused wherever it stands, even as the last character.
    const struct {
        std::vector<value> args;
        std::string message;
    } cases[] = {
        {{"write_lp", h, long_name + "x.lp"}, "Expecting a text of at most 259 characters."},
        {{"write_mps", h, short_name + std::string("\0.bak", 5)}, "Expecting a text without NUL characters."},
        {{"write_freemps", h, long_name}, "Expecting a text of at most 259 characters."},
        {{"write_XLI", h, short_name + std::string("\0", 1)}, "Expecting a text without NUL characters."},
        {{"write_XLI", h, short_name, std::string(50, 'o')}, "Expecting a text of at most 49 characters."},
        {{"set_outputfile", h, long_name}, "Expecting a text of at most 259 characters."},
        {{"print_debugdump", h, short_name + std::string("\0", 1)}, "Expecting a text without NUL characters."},
        {{"set_XLI", h, std::string(260, 'x')}, "Expecting a text of at most 259 characters."},
        {{"set_BFP", h, std::string("bfp\0x", 5)}, "Expecting a text without NUL characters."},
    };
    for (const auto &c : cases) {
        call_result r = host.call(c.args);
        EXPECT_EQ(r.error, c.message) << c.args[0].text();
        EXPECT_FALSE(fs::exists(short_name)) << c.args[0].text();
    }
    // The refused set_XLI and set_BFP calls changed nothing: no XLI is loaded, and the built-in
    // factorization is still in use.
    EXPECT_EQ(real({"has_XLI", h}), 0);
    EXPECT_EQ(real({"is_nativeBFP", h}), 1);
    // The same name without the extra characters can be written, so the refusals above came from
    // the names and not from the folder.
    EXPECT_EQ(real({"write_lp", h, short_name}), 1);
    EXPECT_TRUE(fs::exists(short_name));
}

// ---- the test XLI: what read_XLI hands it, and the model it builds

TEST_F(xli, read_XLI_hands_over_names_options_and_verbosity) {
    // Made before the first read, so the library is held from then on and its record can be asked
    // for after each call.
    xli_record record;
    const std::string long_options(259, 'o');
    // An empty data name is handed over as a null pointer, which the recorder shows as (null),
    // while empty options arrive as an empty text. Leaving either out is the same as giving it
    // empty. The verbosity defaults to 4, and 5.7 is cut to 5.
    const struct {
        std::vector<value> args;
        std::string handed;
    } cases[] = {
        {{"read_XLI", test_xli, "m.x"}, "read model=m.x data=(null) options= verbosity=4"},
        {{"read_XLI", test_xli, "m.x", ""}, "read model=m.x data=(null) options= verbosity=4"},
        {{"read_XLI", test_xli, "m.x", "", "", 3},
         "read model=m.x data=(null) options= verbosity=3"},
        {{"read_XLI", test_xli, "m.x", "d.x", "-e 7"},
         "read model=m.x data=d.x options=-e 7 verbosity=4"},
        {{"read_XLI", test_xli, "m.x", "d.x", "-e 7", 5.7},
         "read model=m.x data=d.x options=-e 7 verbosity=5"},
        {{"read_XLI", test_xli, "m.x", "d.x", long_options},
         "read model=m.x data=d.x options=" + long_options + " verbosity=4"},
    };
    double expected_handle = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(host.call(c.args)[0].real(), expected_handle++) << c.handed;
        EXPECT_EQ(record.last_call(), c.handed);
    }
}

TEST_F(xli, a_model_read_through_the_xli_keeps_it_and_solves) {
    double h = real({"read_XLI", test_xli, "model.x"});
    // No set_XLI was called: reading through a library leaves it attached to the new model, ready
    // for write_XLI.
    EXPECT_EQ(real({"has_XLI", h}), 1);
    EXPECT_EQ(real({"is_nativeXLI", h}), 0);
    EXPECT_EQ(ok({"get_lp_name", h})[0].text(), "xli model");
    EXPECT_EQ(names(ok({"get_row_names", h})[0]), (std::vector<std::string>{"c1", "c2"}));
    // Both constraints hold exactly at x = 1.6, y = 1.2: 1.6 + 2.4 = 4 and 4.8 + 1.2 = 6, and the
    // sum x + y is 2.8.
    EXPECT_NEAR(optimum(h), xli_model_optimum, 1e-9);
}

TEST_F(xli, write_XLI_hands_over_file_options_and_results_flag) {
    xli_record record;
    double h = real({"read_XLI", test_xli, "model.x"});
    const std::string file = path("out.x");
    // The longest options write_XLI accepts; read_XLI takes up to 259.
    const std::string long_options(49, 'w');
    // The results flag is judged by its lowest byte after the fraction is cut. 256 has a low byte
    // of 0 and arrives as 0, while 257.5 becomes 257, whose low byte is 1.
    const struct {
        std::vector<value> args;
        std::string handed;
    } cases[] = {
        {{"write_XLI", h, file}, "write file=" + file + " options= results=0"},
        {{"write_XLI", h, file, "-wlp"}, "write file=" + file + " options=-wlp results=0"},
        {{"write_XLI", h, file, "", 1}, "write file=" + file + " options= results=1"},
        {{"write_XLI", h, file, "", 256}, "write file=" + file + " options= results=0"},
        {{"write_XLI", h, file, "", 257.5}, "write file=" + file + " options= results=1"},
        {{"write_XLI", h, file, long_options, 0},
         "write file=" + file + " options=" + long_options + " results=0"},
    };
    for (const auto &c : cases) {
        // Without this, the text checked below could be left from the round before, and a call
        // that wrote nothing would pass.
        fs::remove(file);
        call_result r = host.call(c.args);
        // A fatal check, because the next line takes the first value of the answer, and a refused
        // call has none.
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r[0].real(), 1) << c.handed;
        EXPECT_EQ(record.last_call(), c.handed);
        EXPECT_EQ(read_file(file), "xli model: 2 rows, 2 columns\n");
    }
    EXPECT_EQ(real({"write_XLI", h, path("no_dir/out.x")}), 0);
}

TEST_F(xli, set_XLI_loads_by_either_name_and_drops_on_failure) {
    xli_record record;
    double h = make_model(1, 3);
    EXPECT_EQ(real({"has_XLI", h}), 0);
    EXPECT_EQ(real({"is_nativeXLI", h}), 0);
    // With no library attached there is nothing to write through, and the answer is 0 rather than
    // an error.
    EXPECT_EQ(real({"write_XLI", h, path("none.x")}), 0);
    EXPECT_EQ(real({"set_XLI", h, test_xli}), 1);
    EXPECT_EQ(real({"has_XLI", h}), 1);
    EXPECT_EQ(real({"is_nativeXLI", h}), 0);
    EXPECT_EQ(real({"write_XLI", h, path("made.x"), "", 1}), 1);
    EXPECT_EQ(record.last_call(), "write file=" + path("made.x") + " options= results=1");
    // The model was made without a name, so nothing stands before the colon.
    EXPECT_EQ(read_file(path("made.x")), ": 1 rows, 3 columns\n");

    // A failed load also takes away the library that was attached before, so has_XLI falls from 1
    // to 0.
    EXPECT_EQ(real({"set_XLI", h, path("no_such_xli")}), 0);
    EXPECT_EQ(real({"has_XLI", h}), 0);
    // The full file name of the library works as well as the short one that lp_solve completes.
    EXPECT_EQ(real({"set_XLI", h, KESTRIX_TEST_XLI_FILE}), 1);
    EXPECT_EQ(real({"has_XLI", h}), 1);
    // An empty name detaches the library. The answer is 0, the same as for a failed load, so
    // has_XLI is what tells the state.
    EXPECT_EQ(real({"set_XLI", h, ""}), 0);
    EXPECT_EQ(real({"has_XLI", h}), 0);
    // A library without the XLI entry points is refused.
    EXPECT_EQ(real({"set_XLI", h, test_bfp}), 0);
    EXPECT_EQ(real({"has_XLI", h}), 0);
}

TEST_F(xli, argument_counts_and_types) {
    double h = make_model(0, 0);
    EXPECT_EQ(error({"write_XLI", h}), "write_XLI requires 4 arguments.");
    EXPECT_EQ(error({"write_XLI", h, "f", "o", 1, 2}), "write_XLI requires 4 arguments.");
    EXPECT_EQ(error({"write_XLI", h, "f", "o", "1"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"write_XLI", h, "f", 1}), "Expecting a character element.");
    EXPECT_EQ(error({"set_XLI", h}), "set_XLI requires 2 arguments.");
    EXPECT_EQ(error({"set_XLI", h, 1}), "Expecting a character element.");
    EXPECT_EQ(error({"has_XLI", h, 1}), "has_XLI requires 1 argument.");
    EXPECT_EQ(error({"is_nativeXLI", h, 1}), "is_nativeXLI requires 1 argument.");
    // With no arguments at all, the handle is asked for before the count is looked at.
    EXPECT_EQ(error({"write_XLI"}), "An lp handle is required.");
    // Just one model exists here, under handle 0, so 7 names none. The message starts with the
    // command.
    EXPECT_EQ(error({"set_XLI", 7, test_xli}), "set_XLI: Invalid lp handle.");
}

// ---- BFP libraries

TEST_F(files_test, set_BFP_loads_a_factorization_library_that_then_solves) {
    double h = real({"read_lp", model_lp});
    EXPECT_EQ(real({"has_BFP", h}), 1);
    EXPECT_EQ(real({"is_nativeBFP", h}), 1);
    // has_BFP stays 1 throughout, since a factorization is in use either way; is_nativeBFP is what
    // shows the change from the built-in one to the library. Solving to the same optimum then
    // shows that the loaded one works.
    EXPECT_EQ(real({"set_BFP", h, test_bfp}), 1);
    EXPECT_EQ(real({"has_BFP", h}), 1);
    EXPECT_EQ(real({"is_nativeBFP", h}), 0);
    EXPECT_NEAR(optimum(h), fixture_optimum, 1e-9);

    // A fresh model, so the failures below start from the built-in factorization. A file that
    // doesn't exist, a library of the other kind and an empty name each answer 0 and leave it in
    // place, and the model still solves.
    h = real({"read_lp", model_lp});
    EXPECT_EQ(real({"set_BFP", h, path("no_such_bfp")}), 0);
    EXPECT_EQ(real({"is_nativeBFP", h}), 1);
    EXPECT_EQ(real({"set_BFP", h, test_xli}), 0);
    EXPECT_EQ(real({"is_nativeBFP", h}), 1);
    EXPECT_EQ(real({"set_BFP", h, ""}), 0);
    EXPECT_EQ(real({"is_nativeBFP", h}), 1);
    EXPECT_NEAR(optimum(h), fixture_optimum, 1e-9);

    EXPECT_EQ(error({"set_BFP", h}), "set_BFP requires 2 arguments.");
    EXPECT_EQ(error({"has_BFP", h, 1}), "has_BFP requires 1 argument.");
    EXPECT_EQ(error({"is_nativeBFP", h, 1}), "is_nativeBFP requires 1 argument.");
}

// Loading a BFP drops the factorization lp_solve computes the duals and
// sensitivity from when first asked, and prints the tableau from: asked
// after set_BFP, they crashed it,
// whichever library was loaded or failed to load. They stay the last
// solve's answers.
TEST_F(files_test, the_results_of_a_solve_outlive_set_BFP) {
    std::ofstream(path("farm.lp")) << "max: 143 x + 60 y;\nc1: 120 x + 210 y <= 15000;\n"
                                      "c2: 110 x + 30 y <= 4000;\nc3: x + y <= 75;\n";
    for (const std::string &bfp : {test_bfp, path("no_such_bfp"), std::string()}) {
        SCOPED_TRACE(bfp);
        auto solved = [&] {
            double h = real({"read_lp", path("farm.lp")});
            EXPECT_EQ(real({"solve", h}), 0);
            return h;
        };
        auto results = [&](double h, const std::string &printed) {
            std::string all;
            for (auto [command, count] : {std::pair{"get_dual_solution", 1}, {"get_sensitivity_rhs", 3},
                                          {"get_sensitivity_objex", 4}, {"get_solution", 4}})
                for (const value &result : ok({command, h}, count).results)
                    all += ::testing::PrintToString(result.reals()) + "\n";
            ok({"set_outputfile", h, printed});
            host.call({"print_duals", h});
            ok({"set_outputfile", h, ""});
            return all + read_file(printed);
        };
        double h = solved();
        std::string after = in_child(30, [&] {
            host.call({"set_BFP", h, bfp});
            return results(h, path("after.txt"));
        });
        std::string expected = results(solved(), path("solved.txt"));
        EXPECT_EQ(after, expected);
        EXPECT_NE(expected.find("Dual value"), std::string::npos) << expected;
        // The tableau is printed from the factorization itself: nothing, as
        // before a solve, until the next one (found by the fuzzer).
        std::string tableau = in_child(30, [&] {
            double k = solved();
            host.call({"set_BFP", k, bfp});
            ok({"set_outputfile", k, path("tableau.txt")});
            host.call({"print_tableau", k});
            ok({"set_outputfile", k, ""});
            return read_file(path("tableau.txt"));
        });
        EXPECT_EQ(tableau, "");
    }
}

// ---- writing models

// Each form read back gives the same model, except that fixed MPS keeps
// eight characters of a name.
TEST_F(writing, each_writer_round_trips_through_its_reader) {
    // The third entry is the name expected after reading back. Fixed MPS keeps eight characters,
    // so quantity_of_x returns as quantity; the LP and free MPS forms keep it whole.
    const struct {
        const char *writer;
        const char *reader;
        const char *first_column;
    } forms[] = {
        {"write_lp", "read_lp", "quantity_of_x"},
        {"write_LP", "read_lp", "quantity_of_x"},
        {"write_mps", "read_mps", "quantity"},
        {"write_MPS", "read_mps", "quantity"},
        {"write_freemps", "read_freemps", "quantity_of_x"},
        {"write_freeMPS", "read_freemps", "quantity_of_x"},
    };
    for (const auto &f : forms) {
        SCOPED_TRACE(f.writer);
        double original = real({"read_lp", model_lp});
        ok({"set_col_name", original, 1, "quantity_of_x"});
        // Numbered, since the writers' names differ only in case, which
        // Windows does not tell apart (and lp_solve under Wine does).
        std::string file = path(std::to_string(&f - forms) + "." + f.writer);
        EXPECT_EQ(real({f.writer, original, file}), 1);
        double copy = real({f.reader, file});
        EXPECT_EQ(ok({"get_col_name", copy, 1})[0].text(), f.first_column);
        // Both models get the short name again before they are compared. Otherwise the cut name in
        // the fixed MPS copy would make the descriptions differ although the rest agrees.
        ok({"set_col_name", copy, 1, "x"});
        ok({"set_col_name", original, 1, "x"});
        EXPECT_EQ(describe(copy), describe(original));
        EXPECT_NEAR(optimum(copy), fixture_optimum, 1e-9);
        ok({"delete_lp", copy});
        ok({"delete_lp", original});
    }
}

TEST_F(writing, a_write_lp_solve_refuses_answers_0) {
    double h = real({"read_lp", model_lp});
    // write_XLI is refused here whatever the name, as this model has no library attached. The
    // other writers are refused because of the empty name or the folder that doesn't exist.
    for (const char *writer : {"write_lp", "write_mps", "write_freemps", "write_XLI"}) {
        SCOPED_TRACE(writer);
        EXPECT_EQ(real({writer, h, ""}), 0);
        EXPECT_EQ(real({writer, h, path("no_dir/model")}), 0);
    }
    EXPECT_EQ(error({"write_lp", h}), "write_lp requires 2 arguments.");
    EXPECT_EQ(error({"write_MPS", h, "a", "b"}), "write_MPS requires 2 arguments.");
    EXPECT_EQ(error({"write_freeMPS", h, 1}), "Expecting a character element.");
    // The handle is looked up before the file name is used, so nothing is written for a handle
    // that has no model.
    EXPECT_EQ(error({"write_LP", 3, "x"}), "write_LP: Invalid lp handle.");
}

// Writes go through the plug-in's own stream: a write or close that fails
// answers 0, and the file that was there stays as it was.
TEST_F(writing, a_write_that_fails_answers_0_and_keeps_the_file_that_was_there) {
    // The skip acts when the test runs. The condition below is needed as well, because setrlimit
    // and SIGXFSZ would not compile on Windows.
    SKIP_ON_WINDOWS("the writes are made to fail by Linux's /dev/full and a file size limit (setrlimit)");
#if !defined(_WIN32)
    double h = real({"read_lp", model_lp});
    for (const char *writer : {"write_lp", "write_mps", "write_freemps"}) {
        SCOPED_TRACE(writer);
        // Linux lets /dev/full be opened but fails each write to it for want of space, and with a
        // buffered stream that may not show before the flush or close. /dev/null takes everything,
        // so a device as such is not refused.
        EXPECT_EQ(real({writer, h, "/dev/full"}), 0);
        EXPECT_EQ(real({writer, h, "/dev/null"}), 1);

        // A file size limit makes the write fail partway.
        std::string file = path("model.out");
        std::ofstream(file) << "what was there\n";
        // The size limit and the ignored signal hold for a whole process, so they are set in a
        // child. In the test process they would make later writes fail too.
        std::string answer = in_child(30, [&] {
            // By default this signal ends the process when a file reaches the limit. Ignored, it
            // lets the write return an error, which is the case being tested.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{200, 200};
            setrlimit(RLIMIT_FSIZE, &limit);
            return std::to_string(host.call({writer, h, file})[0].real());
        });
        // std::to_string prints a double with six decimals, hence this form of 0.
        EXPECT_EQ(answer, "0.000000");
        EXPECT_EQ(read_file(file), "what was there\n");
        // One entry means that the old file is there and no partly written file was left beside
        // it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        fs::remove(file);
    }
#endif
}

// A file written in full replaces the one there, through a symbolic link
// the file it names, and keeps its permissions.
TEST_F(writing, a_write_replaces_the_file_keeping_its_link_and_permissions) {
    SKIP_ON_WINDOWS("MinGW's std::filesystem makes no symbolic links, and the permissions are POSIX's");
    double h = real({"read_lp", model_lp});
    std::string file = path("model.lp"), link = path("link.lp");
    std::ofstream(file) << "what was there\n";
    // Read and write for the owner alone is narrower than what a new file commonly gets, so a
    // replacement that didn't copy the permissions would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(file, link);
    EXPECT_EQ(real({"write_lp", h, link}), 1);
    // Had the link itself been replaced, an ordinary file would now stand in its place and the
    // file it named would still hold the old text.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    double copy = real({"read_lp", file});
    EXPECT_EQ(describe(copy), fixture_model);
    // The file and its link, with no helper file left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Where the folder may not be written to, a file that may is written in
// place, as lp_solve would, once there is room for the new text; one that
// may not answers 0.
TEST_F(writing, a_file_in_a_folder_that_may_not_be_written_to_is_written_in_place) {
    SKIP_ON_WINDOWS("the folder is closed to the test by POSIX permissions and setuid");
#if !defined(_WIN32)
    if (getuid() != 0) GTEST_SKIP() << "needs root, to write as another user";
    double h = real({"read_lp", model_lp});
    std::string open_file = path("open.lp"), closed_file = path("closed.lp");
    std::ofstream(open_file) << "what was there\n";
    std::ofstream(closed_file) << "what was there\n";
    fs::permissions(open_file, fs::perms::all);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    std::string answer = in_child(30, [&] {
        if (setuid(65534) != 0) return std::string("no setuid");
        // No room for the new text (a file size limit): the old text stays.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{200, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string without_room = std::to_string(host.call({"write_lp", h, open_file})[0].real()) + " ";
        without_room += read_file(open_file);
        limit.rlim_cur = RLIM_INFINITY;
        setrlimit(RLIMIT_FSIZE, &limit);
        return without_room + std::to_string(host.call({"write_lp", h, open_file})[0].real()) + " " +
               std::to_string(host.call({"write_lp", h, closed_file})[0].real());
    });
    EXPECT_EQ(answer, "0.000000 what was there\n1.000000 0.000000");
    EXPECT_EQ(describe(real({"read_lp", open_file})), fixture_model);
    EXPECT_EQ(read_file(closed_file), "what was there\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
#endif
}

// lp_solve writes any name as it stands, and its LP reader takes back only
// some. Each word lp_solve's reader knows is tried where a name opens a bound
// line (column x), in the int section (column y), after a lower bound (z)
// and as a row's label (spread); each byte, inside a name and at its head,
// in a bound line. The plug-in must write exactly the names for which
// lp_solve's reader, given the file lp_solve would have written (its file
// with the name in place of a placeholder), reads the model renamed.
// lp_solve's reader leaks on some of the files it refuses: it reads them in
// a child process.
TEST_F(writing, write_lp_writes_a_name_exactly_when_lp_solve_reads_it_back) {
    const std::vector<std::string> words = {
        "", "int", "INT", "sec", "bin", "Free", "sin", "sos", "sos1", "sos2", "sos12", "sos121", "sos3", "sos1x",
        "inf", "INF", "inf1", "inf.x", "inf$", "inf/x", "infx", "inf_1", "infinity", "Infinite9", "infinityx",
        "max", "MIN", "maximize", "maximise", "minimize", "minimise", "maximum", "e", "e1", "E12", "R2", "C1",
        "3x", "a b", "a//b", "a/*b", "x[1].y{2}", std::string(160, 'n'), std::string(161, 'n'),
        std::string(199, 'n')};
    std::vector<std::string> bytes;
    for (int c = 1; c < 256; c = c < 127 ? c + 1 : c + 64) {  // past 126, three stand for the rest
        if (c == 'x' || c == 'y' || c == 'z') continue;  // names the model has
        bytes.push_back(std::string(1, static_cast<char>(c)) + "ab");
        bytes.push_back("a" + std::string(1, static_cast<char>(c)) + "b");
    }
    const struct {
        const char *command;
        int index;
        const char *name;
        const std::vector<std::string> &names;
    } places[] = {{"set_col_name", 1, "x", words}, {"set_col_name", 2, "y", words},
                  {"set_col_name", 3, "z", words}, {"set_row_name", 2, "spread", words},
                  {"set_col_name", 1, "x", bytes}};
    const std::string placeholder = "placeholder", file = path("renamed.lp");
    std::vector<std::string> differences;
    for (const auto &place : places) {
        double h = real({"read_lp", model_lp});
        ok({place.command, h, place.index, placeholder});
        EXPECT_EQ(real({"write_lp", h, file}), 1);
        const std::string text = read_file(file);
        std::string read_back = in_child(300, [&] {
            std::string verdicts;
            for (const std::string &name : place.names) {
                std::string renamed = text;
                for (std::size_t at; (at = renamed.find(placeholder)) != std::string::npos;)
                    renamed.replace(at, placeholder.size(), name);
                std::ofstream(file, std::ios::binary) << renamed;
                host.call({place.command, h, place.index, name});
                call_result copy = host.call({"read_lp", file, 1});
                verdicts += copy.ok() && describe(copy[0].real()) == describe(h) ? '1' : '0';
                if (copy.ok()) host.call({"delete_lp", copy[0].real()});
            }
            return verdicts;
        });
        ASSERT_EQ(read_back.size(), place.names.size()) << read_back;
        for (std::size_t k = 0; k < place.names.size(); ++k) {
            const std::string &name = place.names[k];
            ok({place.command, h, place.index, name});
            std::ofstream(file, std::ios::binary) << "what was there\n";
            double answer = real({"write_lp", h, file});
            if (answer != (read_back[k] == '1'))
                differences.push_back(std::string(place.name) + " as '" + name + "': " + std::to_string(answer));
            if (!answer) {
                EXPECT_EQ(read_file(file), "what was there\n") << name;
            }
        }
        ok({"delete_lp", h});
    }
    EXPECT_EQ(differences, std::vector<std::string>{});
}

// The names lp_solve writes in other places than the columns' and rows'
// own: the model's name in a comment, an unnamed column's default name, and
// free MPS's blank-parted words. Fixed MPS keeps its names in columns.
TEST_F(writing, a_model_with_a_name_its_format_would_read_as_other_words_is_not_written) {
    const struct {
        const char *writer;
        const char *command;
        int index;  // none for set_lp_name
        const char *name;
        double answer;
    } cases[] = {
        {"write_lp", "set_lp_name", 0, "ends */ early", 0},
        {"write_lp", "set_lp_name", 0, "/* nested", 1},
        {"write_lp", "set_col_name", 1, "C2", 0},
        {"write_lp", "set_col_name", 3, "C2", 0},
        {"write_lp", "set_row_name", 1, "R2", 1},
        {"write_freemps", "set_col_name", 1, "a b", 0},
        {"write_freemps", "set_col_name", 2, "", 0},
        {"write_freemps", "set_row_name", 0, "total cost", 0},
        {"write_freemps", "set_row_name", 1, "3x;<=", 1},
        {"write_mps", "set_row_name", 1, "a b", 1},
        {"write_mps", "set_col_name", 1, "", 1},
    };
    const std::string file = path("model.out");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " after " + c.command + " '" + c.name + "'");
        double h = make_model(0, 3);
        ok({"set_add_rowmode", h, 1});
        ok({"add_constraint", h, std::vector<double>{1, 2, 3}, LE, 4});
        ok({"add_constraint", h, std::vector<double>{3, 0, 1}, GE, 1});
        ok({"set_add_rowmode", h, 0});
        ok({"set_obj_fn", h, std::vector<double>{1, 1, 1}});
        if (c.command == std::string("set_lp_name"))
            ok({c.command, h, c.name});
        else
            ok({c.command, h, c.index, c.name});
        std::ofstream(file, std::ios::binary) << "what was there\n";
        EXPECT_EQ(real({c.writer, h, file}), c.answer);
        if (c.answer) {
            std::string writer = c.writer;
            double copy = real({writer == "write_lp" ? "read_lp" : writer == "write_mps" ? "read_mps" : "read_freemps", file});
            ok({"set_lp_name", copy, ok({"get_lp_name", h})[0].text()});
            EXPECT_EQ(describe(copy), describe(h));
        } else {
            EXPECT_EQ(read_file(file), "what was there\n");
        }
    }
}

// A file lp_solve's writer can name is written: the plug-in's own file
// beside it has a short name, whatever the length of the file's (here 255
// bytes, given from the folder itself, as file names reach lp_solve with at
// most 259 characters).
TEST_F(writing, a_file_name_of_255_bytes_is_written) {
    SKIP_ON_WINDOWS("the write runs from the test's folder in a child process (fork)");
    double h = real({"read_lp", model_lp});
    const std::string name = std::string(252, 'n') + ".lp";
    std::ofstream(path(name)) << "what was there\n";
    std::string answer = in_child(30, [&] {
        if (chdir(dir.string().c_str()) != 0) return std::string("no chdir");
        return std::to_string(host.call({"write_lp", h, name})[0].real());
    });
    EXPECT_EQ(answer, "1.000000");
    EXPECT_EQ(real({"write_lp", h, path("short.lp")}), 1);
    EXPECT_EQ(read_file(path(name)), read_file(path("short.lp")));
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{name, "short.lp"}));
}

// Through symbolic links, relative ones each from its own folder, the file
// the last one names is written, and made when it is not there; the links
// stay. A loop of links is no file: 0, and nothing changes.
TEST_F(writing, a_write_through_links_writes_the_file_they_lead_to) {
    SKIP_ON_WINDOWS("MinGW's std::filesystem makes no symbolic links");
    double h = real({"read_lp", model_lp});
    fs::create_directory(dir / "sub");
    fs::create_symlink("sub/next.lp", dir / "first.lp");
    fs::create_symlink("../model.lp", dir / "sub" / "next.lp");
    EXPECT_EQ(real({"write_lp", h, path("first.lp")}), 1);
    EXPECT_TRUE(fs::is_symlink(dir / "first.lp"));
    EXPECT_TRUE(fs::is_symlink(dir / "sub" / "next.lp"));
    EXPECT_EQ(describe(real({"read_lp", path("model.lp")})), fixture_model);

    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    EXPECT_EQ(real({"write_lp", h, path("loop_a")}), 0);
    EXPECT_EQ(fs::read_symlink(dir / "loop_a"), "loop_b");
    EXPECT_EQ(fs::read_symlink(dir / "loop_b"), "loop_a");
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"first.lp", "loop_a", "loop_b", "model.lp", "sub"}));
    EXPECT_EQ(files_in(dir / "sub"), std::vector<std::string>{"next.lp"});
}

// A write keeps what a rewrite in place would: the owner, group and
// permissions of a file root writes for another user, a read-only file's
// permissions, a file's other hard links, and the owner of a file a user
// may write but not own.
TEST_F(writing, a_written_file_keeps_its_owner_permissions_and_links) {
    SKIP_ON_WINDOWS("owners, permissions and hard links are POSIX's");
#if !defined(_WIN32)
    if (getuid() != 0) GTEST_SKIP() << "needs root, to write as and for another user";
    double h = real({"read_lp", model_lp});
    const struct {
        const char *name;
        uid_t owner;
        mode_t mode;
        const char *other_link;
    } files[] = {
        {"theirs.lp", 65534, 0600, nullptr},
        {"read_only.lp", 0, 0444, nullptr},
        {"linked.lp", 65534, 0640, "link.lp"},
        {"shared.lp", 0, 0666, nullptr},  // written by user 65534
    };
    for (const auto &f : files) {
        std::ofstream(path(f.name)) << "what was there\n";
        ASSERT_EQ(chown(path(f.name).c_str(), f.owner, f.owner), 0);
        ASSERT_EQ(chmod(path(f.name).c_str(), f.mode), 0);
        if (f.other_link) fs::create_hard_link(path(f.name), path(f.other_link));
    }
    EXPECT_EQ(real({"write_lp", h, path("theirs.lp")}), 1);
    EXPECT_EQ(real({"write_lp", h, path("read_only.lp")}), 1);
    EXPECT_EQ(real({"write_lp", h, path("linked.lp")}), 1);
    fs::permissions(dir, fs::perms::all);
    std::string answer = in_child(30, [&] {
        if (setuid(65534) != 0) return std::string("no setuid");
        return std::to_string(host.call({"write_lp", h, path("shared.lp")})[0].real());
    });
    EXPECT_EQ(answer, "1.000000");
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        struct stat status;
        ASSERT_EQ(stat(path(f.name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, f.owner);
        EXPECT_EQ(status.st_gid, f.owner);
        EXPECT_EQ(status.st_mode & 07777, f.mode);
        EXPECT_EQ(status.st_nlink, f.other_link ? 2u : 1u);
        EXPECT_EQ(describe(real({"read_lp", path(f.other_link ? f.other_link : f.name)})), fixture_model);
    }
    EXPECT_EQ(files_in(dir),
              (std::vector<std::string>{"link.lp", "linked.lp", "read_only.lp", "shared.lp", "theirs.lp"}));
#endif
}

// A write stopped by SIGKILL, or by an interrupt nothing catches, at any
// moment leaves the old file or the new one, whole. An interrupt waits while
// a file of the plug-in's has a name, so leaves nothing beside it; SIGKILL
// cannot wait, and what it leaves the next write of the file removes.
TEST_F(writing, a_write_killed_partway_leaves_the_old_file_or_the_new_and_nothing_else) {
    SKIP_ON_WINDOWS("the write is stopped by POSIX signals in a child process (fork)");
#if !defined(_WIN32)
    // Its LP text takes a while: 300 dense rows of 300 columns.
    const int n = 300;
    double h = make_model(0, n);
    std::vector<double> row(n);
    for (int j = 0; j < n; ++j) row[j] = j + 1.5;
    ok({"set_add_rowmode", h, 1});
    for (int i = 0; i < n; ++i) ok({"add_constraint", h, row, LE, 10});
    ok({"set_add_rowmode", h, 0});
    const std::string file = path("big.lp");
    EXPECT_EQ(real({"write_lp", h, file}), 1);
    const std::string complete = read_file(file);
    for (int stop : {SIGKILL, SIGINT})
        for (int delay_ms = 2; delay_ms < 100; delay_ms += 8) {
            SCOPED_TRACE(std::to_string(stop) + " after " + std::to_string(delay_ms) + " ms");
            std::ofstream(file) << "what was there\n";
            pid_t child = fork();
            if (child == 0) {
                signal(SIGINT, SIG_DFL);
                for (;;) host.call({"write_lp", h, file});
            }
            usleep(delay_ms * 1000);
            kill(child, stop);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop) << status;
            std::string left = read_file(file);
            EXPECT_TRUE(left == "what was there\n" || left == complete) << left.size() << " bytes";
            if (stop == SIGINT) {
                EXPECT_EQ(files_in(dir), std::vector<std::string>{"big.lp"});
            }
            EXPECT_EQ(real({"write_lp", h, file}), 1);
            EXPECT_EQ(files_in(dir), std::vector<std::string>{"big.lp"});
        }
#endif
}

// What a killed write leaves beside a file, the next write of the file
// removes; a name another write holds (locked) it passes over. The name is
// the one the folder sees made by a write.
TEST_F(writing, the_next_write_of_a_file_removes_what_a_killed_write_left) {
    SKIP_ON_WINDOWS("the folder is watched by Linux's inotify");
#if !defined(_WIN32)
    double h = real({"read_lp", model_lp});
    const std::string file = path("model.lp");
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    EXPECT_EQ(real({"write_lp", h, file}), 1);
    alignas(inotify_event) char events[4096];
    ssize_t got = read(watch, events, sizeof events);
    close(watch);
    std::vector<std::string> made;
    for (ssize_t at = 0; at < got;) {
        const auto *event = reinterpret_cast<const inotify_event *>(events + at);
        made.push_back(event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ASSERT_EQ(made.size(), 1u);  // the plug-in's file, which becomes model.lp by a rename
    const std::string left = made[0];
    EXPECT_EQ(left.rfind(".kestrix-", 0), 0u) << left;

    std::ofstream(path(left)) << "left by a killed write\n";
    EXPECT_EQ(real({"write_lp", h, file}), 1);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"model.lp"});

    int held = open(path(left).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(real({"write_lp", h, file}), 1);
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{left, "model.lp"}));
    close(held);
    EXPECT_EQ(real({"write_lp", h, file}), 1);
    EXPECT_EQ(files_in(dir), std::vector<std::string>{"model.lp"});
    EXPECT_EQ(describe(real({"read_lp", file})), fixture_model);
#endif
}

// ---- output file and printers

TEST_F(printing, set_outputfile_sends_lp_solve_s_output_to_a_file_until_unset) {
    double h = make_model(0, 0);
    EXPECT_EQ(printed_by(h, {{"print_str", h, "to the file"}}), "to the file");
    // Throws away what the host has collected so far, so that the check below sees just the text
    // printed after it.
    host.take_printed();

    // An empty name sends the output back to standard output: to the print
    // service when the host has one.
    EXPECT_EQ(real({"set_outputfile", h, ""}), 1);
    ok({"print_str", h, "to the host"});
    // The print service gets the text with a line end added, whereas the file above received
    // exactly the text given.
    EXPECT_EQ(host.take_printed(), "to the host\n");

    EXPECT_EQ(real({"set_outputfile", h, path("no_dir/out.txt")}), 0);
    EXPECT_EQ(error({"set_outputfile", h}), "set_outputfile requires 2 arguments.");
    EXPECT_EQ(error({"set_outputfile", h, 0}), "Expecting a character element.");
}

TEST_F(printing, once_the_file_is_unset_a_host_without_a_print_service_has_it_on_standard_output) {
    SKIP_ON_WINDOWS(solver_streams_are_its_own);
    double h = make_model(0, 0);
    EXPECT_EQ(printed_by(h, {{"print_str", h, "to the file"}}), "to the file");
    host.take_printed();
    // With the service gone, the text goes to the process's own standard output, which is captured
    // from the next line on.
    host.set_print_service(false);
    ::testing::internal::CaptureStdout();
    ok({"print_str", h, "to standard output"});
    // The text may still be in stdio's buffer; without the flush the capture could come back
    // empty.
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "to standard output");
    // The host received nothing, so the text was not sent both ways.
    EXPECT_EQ(host.take_printed(), "");
}

TEST_F(printing, print_str_prints_at_most_199_characters) {
    double h = make_model(0, 0);
    std::string text;
    // The letters run through the alphabet, so a piece dropped from the front or the middle would
    // show, which a repeated single letter would hide.
    for (int i = 0; i < 250; ++i) text += static_cast<char>('a' + i % 26);
    EXPECT_EQ(printed_by(h, {{"print_str", h, text}}), text.substr(0, 199));
    EXPECT_EQ(printed_by(h, {{"print_str", h, ""}}), "");
    EXPECT_EQ(error({"print_str", h}), "print_str requires 2 arguments.");
    EXPECT_EQ(error({"print_str", h, 5}), "Expecting a character element.");
}

TEST_F(printing, solution_and_constraints_print_in_the_columns_asked_for) {
    double h = real({"read_lp", model_lp});
    // Solved first, because both printers show the values of the last solution.
    optimum(h);
    const std::string variables_in_one =
        "\nActual values of the variables:\n"
        "x                            2.75\n"
        "y                               3\n"
        "z                           -0.25\n";
    // Three values in two columns leave the second line half full. It ends with the gap between
    // columns and without a line end, and the expected text keeps that.
    const std::string variables_in_two =
        "\nActual values of the variables:\n"
        "x                            2.75       y                               3\n"
        "z                           -0.25       ";
    const std::string constraints_in_one =
        "\nActual values of the constraints:\n"
        "demand                        5.5\n"
        "spread                      -0.25\n"
        "mix                             2\n";
    const std::string constraints_in_two =
        "\nActual values of the constraints:\n"
        "demand                        5.5       spread                      -0.25\n"
        "mix                             2       ";
    EXPECT_EQ(printed_by(h, {{"print_solution", h}}), variables_in_one);
    // The column count is cut to a whole number, so 2.9 prints two columns. Left out, it is one.
    EXPECT_EQ(printed_by(h, {{"print_solution", h, 2.9}}), variables_in_two);
    EXPECT_EQ(printed_by(h, {{"print_constraints", h}}), constraints_in_one);
    EXPECT_EQ(printed_by(h, {{"print_constraints", h, 2}}), constraints_in_two);
    EXPECT_EQ(error({"print_solution", h, 1, 2}), "print_solution requires 2 arguments.");
    EXPECT_EQ(error({"print_constraints", h, 1, 2}), "print_constraints requires 2 arguments.");
    EXPECT_EQ(error({"print_solution", h, "2"}), "Expecting a scalar argument.");
}

TEST_F(printing, each_printer_prints_its_part_of_the_model) {
    double h = real({"read_lp", model_lp});
    EXPECT_EQ(printed_by(h, {{"print_lp", h}}),
              "Model name: \n"
              "                 x        y        z \n"
              "Minimize         3        2        4 \n"
              "demand           1        1        1 >=      5.5\n"
              "spread           1       -1        0 >=       -2  upbo =        3\n"
              "mix              1        0        3 >=        2\n"
              "Type          Real      Int     Real \n"
              "upbo             4      Inf        6 \n"
              "lowbo            0        0       -1 \n");
    optimum(h);
    EXPECT_EQ(printed_by(h, {{"print_objective", h}}),
              "\nValue of objective function: 13.25000000\n");
    EXPECT_EQ(printed_by(h, {{"print_scales", h}}).rfind("\nScale factors:\nR0 ", 0), 0u);
#if !defined(_WIN32)  // bridge_lays_models_out_for_linux: the factorization the tableau needs is not where the plug-in looks
    EXPECT_EQ(printed_by(h, {{"print_tableau", h}}).rfind("\nTableau at iter 5:\n", 0), 0u);
#endif

    double lp = real({"read_XLI", test_xli, "model.x"});
    optimum(lp);
    EXPECT_EQ(printed_by(lp, {{"print_duals", lp}}),
              "\nObjective function limits:\n"
              "                                 From            Till       FromValue\n"
              "x                                 0.5               3          -1e+30\n"
              "y                           0.3333333               2          -1e+30\n"
              "\nDual values with from - till limits:\n"
              "                           Dual value            From            Till\n"
              "c1                                0.4               2              12\n"
              "c2                                0.2               2              12\n"
              "x                                   0          -1e+30           1e+30\n"
              "y                                   0          -1e+30           1e+30\n");

    for (const char *printer : {"print_lp", "print_objective", "print_duals", "print_scales",
                                "print_tableau"})
        EXPECT_EQ(error({printer, h, 1}), std::string(printer) + " requires 1 argument.");
}

TEST_F(printing, print_debugdump_writes_the_dump_and_answers_lp_solve_s_boolean) {
    double h = real({"read_lp", model_lp});
    // The dump goes to the file named in the call, so set_outputfile is not needed. A folder that
    // doesn't exist or an empty name answers 0 and raises no error.
    EXPECT_EQ(real({"print_debugdump", h, path("dump.txt")}), 1);
    EXPECT_EQ(read_file(path("dump.txt")).rfind("\nGENERAL INFORMATION\n", 0), 0u);
    EXPECT_EQ(real({"print_debugdump", h, path("no_dir/dump.txt")}), 0);
    EXPECT_EQ(real({"print_debugdump", h, ""}), 0);
    EXPECT_EQ(error({"print_debugdump", h}), "print_debugdump requires 2 arguments.");
}

}  // namespace
