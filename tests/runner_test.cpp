// kestrix-run, the built program, run on scripts: what it shows, what it
// reports, and how it finds the plug-in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "command_reference.h"

namespace {

namespace fs = std::filesystem;

// An address-space limit breaks the sanitizers' own memory.
bool under_address_space_tool() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro when it builds with the address sanitizer. The out-of-memory test
    // then skips the part that sets a limit.
    return true;
#else
    return false;
#endif
}

// How one run ended: the exit status, or 128 plus the signal number if a signal killed it, with
// everything it wrote to standard output and standard error.
struct run_result {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps each byte as the program wrote it. A file that cannot be opened reads as an
// empty text and raises no error.
std::string read_file(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_file(const fs::path &path, const std::string &text) {
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before a child process is started to read it.
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for every test, removed afterwards.
class runner : public ::testing::Test {
protected:
    // The working directory of a run unless another is given. It also holds the script and the
    // files standing in for the three standard streams.
    fs::path folder;
    rlim_t address_space_limit = 0;  // for kestrix-run, when set

    void SetUp() override {
        // A test with a parameter has a name such as "shows_its_expected_output/NAME". The slash
        // would make a subfolder, so it becomes an underscore; the process number keeps test
        // programs running side by side apart.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        folder = fs::temp_directory_path() /
                 ("kestrix-run-" + std::to_string(getpid()) + "-" + name);
        // Clears what a killed run with the same process number may have left.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs kestrix-run with these arguments in `cwd`, input on standard input
    // and `environment` ("NAME=value") added; KESTRIX_LIBRARY is unset unless given.
    run_result run(const std::vector<std::string> &arguments, const std::string &input = "",
                   const std::vector<std::string> &environment = {}, fs::path cwd = {}) {
        if (cwd.empty()) cwd = folder;
        // Files stand in for pipes on all three streams. The parent can then simply wait for the
        // child: no pipe can fill up and leave both waiting for each other.
        write_file(folder / "stdin", input);
        pid_t child = fork();
        if (child == 0) {
            unsetenv("KESTRIX_LIBRARY");
            // putenv keeps the pointer and makes no copy; the strings last until execv replaces
            // the process. This comes after unsetenv so that a KESTRIX_LIBRARY given by the test
            // takes effect.
            for (const std::string &setting : environment) putenv(const_cast<char *>(setting.c_str()));
            int in = open((folder / "stdin").c_str(), O_RDONLY);
            // O_TRUNC matters because a test may run the program several times in one folder, and
            // output of an earlier run must not remain.
            int out = open((folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open((folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // _exit and not exit: the child is a copy of the test program and must not flush its
            // buffers or run its exit handlers.
            if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
            if (address_space_limit) {
                // The limit is set in the child alone and is kept across execv, so it holds for
                // kestrix-run and not for the tests.
                rlimit limit{address_space_limit, address_space_limit};
                setrlimit(RLIMIT_AS, &limit);
            }
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            // The program's own path comes first as argv[0], and execv needs the null pointer at
            // the end.
            std::vector<char *> argv{const_cast<char *>(KESTRIX_RUNNER)};
            for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execv(KESTRIX_RUNNER, argv.data());
            // Reached only when execv fails, since on success it does not return.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The output files are read after waitpid, when the child can write no more. An abort,
        // signal 6, gives status 134, so it cannot pass for the 1 or 2 that the runner uses for
        // faults.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                read_file(folder / "stdout"), read_file(folder / "stderr")};
    }

    // Runs a script file named script.kx.
    run_result run_script(const std::string &script, const std::vector<std::string> &options = {}) {
        write_file(folder / "script.kx", script);
        std::vector<std::string> arguments = options;
        // The relative name is what makes messages begin with "script.kx:" whatever the scratch
        // folder is called.
        arguments.push_back("script.kx");
        return run(arguments);
    }

    // A script that must run clean; returns what it showed.
    std::string shown(const std::string &script) {
        run_result r = run_script(script);
        // These are EXPECTs because an ASSERT cannot stand in a function that returns a value.
        // Standard error must be empty too, so a run that exits with 0 but complains still fails.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    }
};

// A statement shows its value unless a semicolon ends it; a bare matrix shows as ans, a bare
// variable under its own name. Elements are indented by 3, set 2 apart and right-aligned to the
// widest in the whole matrix: with -20 in it, each takes 3 places. int() cuts toward zero, -2.7 to
// -2, and float() turns 1e39 into Inf because it exceeds single precision. Texts show in single
// quotes, with a quote inside them doubled.
TEST_F(runner, values_show_with_their_name_shape_and_type) {
    EXPECT_EQ(shown("x = 36\n"
                    "v = [0; 1.5; 1]\n"
                    "m = [1, -20, 3; 4 5 6]\n"
                    "n = [-1.5 inf -Inf nan 1e30 0.1 1e15 123456789012345]\n"
                    "e = []\n"
                    "row = [1 2 3];\n"
                    "k = int([1.9, -2.7])\n"
                    "f = float([0.1 1e39])\n"
                    "s = 'it''s'\n"
                    "d = \"say \"\"hi\"\"\"\n"
                    "t = ''\n"
                    "c = ['ab '; 'xyz']\n"
                    "row\n"
                    "row;\n"
                    "[7 8]\n"),
              "x = 36\n"
              "v =\n"
              "     0\n"
              "   1.5\n"
              "     1\n"
              "m =\n"
              "     1  -20    3\n"
              "     4    5    6\n"
              "n =\n"
              "              -1.5              Inf             -Inf              NaN            "
              "1e+30              0.1            1e+15  123456789012345\n"
              "e = [](0x0)\n"
              "k (int) =\n"
              "    1  -2\n"
              "f (float) =\n"
              "   0.1  Inf\n"
              "s = 'it''s'\n"
              "d = 'say \"hi\"'\n"
              "t = ''\n"
              "c =\n"
              "   'ab '\n"
              "   'xyz'\n"
              "row =\n"
              "   1  2  3\n"
              "ans =\n"
              "   7  8\n");
}

TEST_F(runner, matrices_join_their_elements) {
    struct case_t {
        const char *matrix;
        const char *shown;
    };
    // A line break ends a row like a semicolon, while comments, empty lines and a last semicolon
    // add none. Empty parts vanish when joined. Texts side by side become one text. int stays int
    // while each element is int; one plain number such as 2.5 makes the result a plain matrix.
    const case_t cases[] = {
        {"[1 -2]", "x =\n    1  -2\n"},
        {"[1,2\n3,4]", "x =\n   1  2\n   3  4\n"},
        {"[\n  1 2  # first row\n\n  3 4;\n]", "x =\n   1  2\n   3  4\n"},
        {"[a, a]", "x =\n   1  2  1  2\n"},
        {"[a; 5 6]", "x =\n   1  2\n   5  6\n"},
        {"[[], a, []]", "x =\n   1  2\n"},
        {"[[]; []]", "x = [](0x0)\n"},
        {"['ab', 'c'; 'xyz']", "x =\n   'abc'\n   'xyz'\n"},
        {"['', 'ab']", "x = 'ab'\n"},
        {"[int(1) int(2)]", "x (int) =\n   1  2\n"},
        {"[int(1) 2.5]", "x =\n     1  2.5\n"},
        {"[float(0.5); float(2)]", "x (float) =\n   0.5\n     2\n"},
    };
    for (const case_t &c : cases)
        EXPECT_EQ(shown(std::string("a = [1 2];\nx = ") + c.matrix + "\n"), c.shown) << c.matrix;
}

// Each script fails at its last line, after the lines before it ran.
TEST_F(runner, script_faults_name_the_place_and_stop_the_script) {
    struct case_t {
        const char *last_line;
        const char *message;
    };
    // Messages give file, line and column, counted from 1: in "y = z" the z is at 2:5. A missing
    // value is placed just past the text, so "y =" gives column 4. An open '[' may go on over
    // several lines and is reported where it was opened, while a call's '(' must close on its line
    // unless a matrix inside it is open. For rows or elements that do not fit together, the place
    // is the later one.
    const case_t cases[] = {
        {"y = z", "script.kx:2:5: unknown variable 'z'"},
        {"kestrix('make_lp', q, 1)", "script.kx:2:20: unknown variable 'q'"},
        {"y = [1, 2", "script.kx:2:5: syntax error: '[' is not closed"},
        {"y = 'abc", "script.kx:2:5: syntax error: text is not closed on its line"},
        {"y = 1 2", "script.kx:2:7: syntax error: one statement a line: unexpected '2'"},
        {"y = 1; z = 2", "script.kx:2:8: syntax error: one statement a line: unexpected 'z'"},
        {"y = - 1", "script.kx:2:5: syntax error: '-' stands only right before a number"},
        {"y = -x", "script.kx:2:5: syntax error: '-' stands only right before a number"},
        {"y = 2x", "script.kx:2:5: syntax error: malformed number '2x'"},
        {"y = 1e+", "script.kx:2:5: syntax error: malformed number '1e+'"},
        {"y = 1.2.3", "script.kx:2:5: syntax error: malformed number '1.2.3'"},
        {"y = $", "script.kx:2:5: syntax error: unexpected character '$'"},
        {"y =", "script.kx:2:4: syntax error: expected a value, not end of line"},
        {"y = (1)", "script.kx:2:5: syntax error: expected a value, not '('"},
        {"y = [1, ]", "script.kx:2:9: syntax error: expected a value, not ']'"},
        {"y = [1 2)", "script.kx:2:9: syntax error: unexpected ')'"},
        {"y = [1 2] 3", "script.kx:2:11: syntax error: one statement a line: unexpected '3'"},
        {"y = [1 2\n3) 4]", "script.kx:3:2: syntax error: unexpected ')'"},
        {"y = 1]", "script.kx:2:6: syntax error: unexpected ']'"},
        {"y = [1 'a']", "script.kx:2:8: a matrix cannot mix texts and numbers"},
        {"y = [1 z]", "script.kx:2:8: unknown variable 'z'"},
        {"kestrix('make_lp', 0, 0", "script.kx:2:24: syntax error: expected ')', not end of line"},
        {"y = [1, kestrix('x')]",
         "script.kx:2:9: syntax error: a kestrix call stands alone on the right of '='"},
        {"[a, b] = [1 2]", "script.kx:2:10: syntax error: several names need a kestrix call on the right"},
        {"[a, 1] = kestrix('print_handle')",
         "script.kx:2:5: syntax error: expected a name on the left of '=', not '1'"},
        {"int = 3", "script.kx:2:1: syntax error: 'int' cannot be assigned"},
        {"y = ['ab'; 'xyz']", "script.kx:2:12: rows of a matrix differ in width: 2 and 3 columns"},
        {"y = [[1; 2], 3]", "script.kx:2:14: elements side by side differ in rows: 2 and 1"},
        {"y = ['a', 1]", "script.kx:2:11: a matrix cannot mix texts and numbers"},
        {"y = int('a')", "script.kx:2:5: int() takes numbers, not a text"},
        {"y = int([1 3e9])", "script.kx:2:5: int() takes numbers in the int32 range, not 3000000000"},
        {"y = int(nan)", "script.kx:2:5: int() takes numbers in the int32 range, not NaN"},
    };
    for (const case_t &c : cases) {
        run_result r = run_script(std::string("x = 1\n") + c.last_line + "\nafter = 2\n");
        EXPECT_EQ(r.status, 1) << c.last_line;
        // The first line has run and shown its value even when the second is a syntax error, so a
        // script is not checked as a whole beforehand. The missing "after = 2" shows that it
        // stopped.
        EXPECT_EQ(r.out, "x = 1\n") << c.last_line;
        EXPECT_EQ(r.err, std::string(c.message) + "\n") << c.last_line;
    }
}

// Values nest at most 256 deep: deeper ones used to overflow the stack. The
// limit applies as the text is read: a line of a million '[' never closed
// used to become a million tokens first (1.6 GB for ten million).
TEST_F(runner, nesting_past_256_is_a_fault_of_the_script) {
    auto nested = [](int depth, const std::string &open, const std::string &close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    EXPECT_EQ(shown("y = " + nested(256, "[", "]") + "\n"), "y = 1\n");
    const struct {
        std::string line;
        const char *message;
    } cases[] = {
        {"y = " + nested(15000, "[", "]"), "script.kx:2:261: syntax error: values nest more than 256 deep"},
        {"y = " + nested(300, "int(", ")"), "script.kx:2:1029: syntax error: values nest more than 256 deep"},
        {"y = " + std::string(1000000, '['), "script.kx:2:261: syntax error: values nest more than 256 deep"},
        {"y = [1\n" + nested(300, "[2\n", ""), "script.kx:258:1: syntax error: values nest more than 256 deep"},
        {"kestrix('get_Nrows', " + nested(256, "float(", ")") + ")", "script.kx:2: kestrix: get_Nrows: Invalid lp handle."},
    };
    for (const auto &c : cases) {
        run_result r = run_script("x = 1\n" + c.line + "\nafter = 2\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "x = 1\n");
        EXPECT_EQ(r.err, std::string(c.message) + "\n");
    }
}

// A value the memory cannot hold, or a host value cannot describe, is a
// fault of the script at its line; the runner used to abort.
TEST_F(runner, out_of_memory_and_oversize_are_faults_of_the_script) {
    // 2^27 characters, then sixteen of them side by side: 2^31 columns.
    std::string doubling = "a = 'x';\n";
    for (int i = 0; i < 27; ++i) doubling += "a = [a a];\n";
    run_result r = run_script(doubling + "b = [a a a a a a a a a a a a a a a a];\nafter = 2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "script.kx:29:36: a matrix has at most 2147483647 columns\n");

    // The width check above needs no limit and runs in each build; what follows does not work
    // under the sanitizer.
    if (under_address_space_tool()) GTEST_SKIP() << "the sanitizer needs the address space itself";
    std::string elements;
    // Twenty million numbers make a line of 40 MB, and 160 MB as doubles before anything else the
    // runner keeps for them.
    for (int i = 0; i < 20000000; ++i) elements += "1 ";
    // 512 MB: enough to start and run the first line, too little for the matrix on the second. The
    // cast comes first so that the shift is done in the limit's own type.
    address_space_limit = rlim_t(512) << 20;
    r = run_script("x = 1\ny = [" + elements + "]\nafter = 2\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "x = 1\n");
    // Running out of memory is reported with the line alone, as it belongs to no particular
    // column.
    EXPECT_EQ(r.err, "script.kx:2: out of memory\n");
}

// What cannot be read as a script text: exit status 2 and why.
TEST_F(runner, an_unreadable_script_exits_2_with_the_reason) {
    fs::create_directory(folder / "dir.kx");
    // Linux lets a folder be opened but not read, so this reports "cannot read" and not the
    // "cannot open" of a missing file.
    run_result r = run({"dir.kx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kestrix-run: cannot read dir.kx: Is a directory\n");
    // /dev/zero has no end. The run finishes because the first NUL byte ends the reading.
    r = run({"/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kestrix-run: cannot read /dev/zero: not a text: a NUL byte on line 1\n");
    r = run_script(std::string("x = 1\ny = 2\0\n", 13));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "x = 1\n");
    EXPECT_EQ(r.err, "kestrix-run: cannot read script.kx: not a text: a NUL byte on line 2\n");
}

TEST_F(runner, a_kestrix_error_stops_the_script_at_the_line_of_its_statement) {
    run_result r = run_script(
        "h = kestrix('make_lp', 0, 2);\n"
        "kestrix('delete_lp', h);\n"
        "kestrix('delete_lp', [h\n"
        "  ]);\n"
        "x = 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "script.kx:3: kestrix: delete_lp: Invalid lp handle.\n");

    r = run_script("kestrix('make_lp', 1)\n");
    EXPECT_EQ(r.err, "script.kx:1: kestrix: make_lp requires 2 arguments.\n");
    r = run_script("kestrix(3)\n");
    EXPECT_EQ(r.err, "script.kx:1: kestrix: Expecting a character element.\n");
    r = run_script("kestrix('no_such')\n");
    EXPECT_EQ(r.err, "script.kx:1: kestrix: no_such: Unimplemented.\n");
}

// A mistyped command or help topic gets the nearest name after the plug-in's
// own message; a name near none gets nothing more.
TEST_F(runner, a_mistyped_name_gets_the_name_it_was_meant_to_be) {
    struct case_ {
        const char *script, *err;
    } cases[] = {
        {"kestrix('add_constrant')\n",
         "script.kx:1: kestrix: add_constrant: Unimplemented.\ndid you mean add_constraint?\n"},
        {"kestrix('gte_Nrows')\n", "script.kx:1: kestrix: gte_Nrows: Unimplemented.\ndid you mean get_Nrows?\n"},
        {"kestrix('SOLVE')\n", "script.kx:1: kestrix: SOLVE: Unimplemented.\ndid you mean solve?\n"},
        {"kestrix('no_such')\n", "script.kx:1: kestrix: no_such: Unimplemented.\n"},
        {"help set_intt\n", "script.kx:1:1: help: no command, group or constants named 'set_intt'\ndid you mean set_int?\n"},
        {"help setings\n", "script.kx:1:1: help: no command, group or constants named 'setings'\ndid you mean settings?\n"},
        {"help constant\n",
         "script.kx:1:1: help: no command, group or constants named 'constant'\ndid you mean constants?\n"},
    };
    for (const case_ &c : cases) {
        run_result r = run_script(c.script);
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_EQ(r.err, c.err) << c.script;
    }
}

// lp_solve's constants are names a script starts with, as the reference
// shows the calls; a script may still give such a name a value of its own.
TEST_F(runner, lp_solve_s_constants_are_known_by_name) {
    run_result r = run_script(
        "h = kestrix('make_lp', 0, 2);\n"
        "kestrix('add_constraint', h, [1 2], GE, 4);\n"
        "t = kestrix('get_constr_type', h, 1)\n"
        "kinds = [LE GE EQ]\n"
        "p = PRESOLVE_LINDEP\n"
        "LE = 7\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "t = 2\nkinds =\n   1  2  3\np = 4\nLE = 7\n");
}

// 80 GB: more than the machine has, which Linux refuses by default.
TEST_F(runner, a_result_beyond_memory_is_the_hosts_error_at_its_line) {
    run_result r = run_script(
        "h = kestrix('make_lp', 100000, 100000);\n"
        "m = kestrix('get_mat', h);\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // 100000 * 100000 elements of 8 bytes. The prefix is "host:" because the allocation of the
    // result failed, not the command.
    EXPECT_EQ(r.err, "script.kx:2: host: out of memory: a 100000 x 100000 result needs 80000000000 bytes\n");
}

TEST_F(runner, names_on_the_left_ask_for_as_many_results) {
    // A call without names still leaves its result in ans, and a semicolon hides it without
    // preventing that. The second make_lp therefore sets ans to 1; delete_lp creates no value and
    // leaves ans alone, which is why the last line shows 1.
    EXPECT_EQ(shown("kestrix('make_lp', 0, 2)\n"
                    "kestrix('make_lp', 0, 2);\n"
                    "[handles] = kestrix('print_handle')\n"
                    "kestrix('delete_lp', 0)\n"
                    "ans\n"),
              "ans = 0\n"
              "handles =\n"
              "   0\n"
              "   1\n"
              "ans = 1\n");
    // The model has no rows, so its duals are an empty column and show as [](0x1). Verbosity 1
    // keeps lp_solve's report out of the output.
    EXPECT_EQ(shown("h = kestrix('make_lp', 0, 1);\n"
                    "kestrix('set_verbose', h, 1);\n"
                    "kestrix('solve', h);\n"
                    "[obj, x, duals, ok] = kestrix('get_solution', h)\n"),
              "obj = 0\n"
              "x = 0\n"
              "duals = [](0x1)\n"
              "ok = 1\n");
    // get_solution has four results, so the fifth name is left without one. That is a fault of the
    // statement, named after the first name that got nothing.
    run_result r = run_script("h = kestrix('make_lp', 0, 1);\n"
                              "[a, b, c, d, e] = kestrix('get_solution', h)\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "script.kx:2: kestrix created no value for 'e'\n");
    r = run_script("h = 5;\n[h, s] = kestrix('make_lp', 0, 2)\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "script.kx:2: kestrix created no value for 's'\n");
    // The r on the right already has a value, but the old one does not stand in for the result
    // that delete_lp does not create.
    r = run_script("r = kestrix('make_lp', 0, 0);\nr = kestrix('delete_lp', r)\n");
    EXPECT_EQ(r.err, "script.kx:2: kestrix created no value for 'r'\n");
}

TEST_F(runner, the_print_service_writes_to_standard_output) {
    const std::string banner = reference::usage();
    EXPECT_EQ(shown("x = 1\nkestrix()\ny = 2\n"), "x = 1\n" + banner + "y = 2\n");

    // Shown as a text: each quote doubled.
    std::string quoted;
    for (char c : banner) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    run_result r = run_script("u = kestrix()\n", {"--no-print"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "u = '" + quoted +
                     "\nNo printing capability to command window available.\n"
                         "You need to upgrade to version 5.8 for this feature.'\n");
}

// help is the runner's own statement: the groups, a group's commands, a
// command's entry in the reference the runner carries, or the constants.
TEST_F(runner, help_shows_the_groups_and_the_entry_of_every_command) {
    std::string groups = shown("help\n");
    EXPECT_EQ(groups.substr(0, groups.find("\n\n")),
              "The commands of kestrix by group. help NAME shows a command, help GROUP\n"
              "what each command of a group does, help constants lp_solve's constants.");
    EXPECT_NE(groups.find("\nHandles (help handles): Creating models under handles, listing and deleting\n"
                          "  them, and the version of lp_solve.\n"
                          "    lp_solve_version, make_lp, delete_lp, free_lp, print_handle, copy_lp\n\n"),
              std::string::npos)
        << groups;
    for (const char *group : {"files", "building", "queries", "solving", "settings"})
        EXPECT_NE(groups.find(std::string(" (help ") + group + "): "), std::string::npos) << group;

    EXPECT_EQ(shown("help make_lp;\n"),
              "make_lp\n\n"
              "Creates a model of rows empty constraints and columns columns under a new\n"
              "handle.\n\n"
              "    h = kestrix('make_lp', rows, columns)\n\n"
              "  argument  kind     meaning\n"
              "  rows      integer  the number of constraint rows\n"
              "  columns   integer  the number of columns\n\n"
              "  result  type    shape  meaning\n"
              "  h       handle  1x1    the new model's handle, the lowest free one (too large a model: \"make_lp failed\")\n\n"
              "lp_solve: make_lp. Other argument counts: \"make_lp requires 2 arguments.\"\n");
    // A command's help is the one text every host shows.
    EXPECT_EQ(shown("help set_int\n"), read_file(fs::path(KESTRIX_TEST_DATA) / "help_set_int.txt"));
    // Several results stand as a matrix of names, as a script writes them.
    EXPECT_NE(shown("help get_solution\n").find("\n    [obj, x, duals, ok] = kestrix('get_solution', h)\n"),
              std::string::npos);
    // An alias's entry names the command it stands for, whose entry follows.
    EXPECT_EQ(shown("help free_lp\n"), "free_lp\n\n"
                                        "Another name for delete_lp: the same forms, results and lp_solve call;\n"
                                        "messages name free_lp.\n\n" +
                                            shown("help delete_lp\n"));

    // Every command of the reference in the group listing, with its own entry;
    // the texts compared with their line breaks as blanks.
    auto flat = [](const std::string &text) {
        std::string out;
        for (char c : text)
            if (!(std::isspace(static_cast<unsigned char>(c)) && !out.empty() && out.back() == ' '))
                out += std::isspace(static_cast<unsigned char>(c)) ? ' ' : c;
        return out;
    };
    std::string script;
    for (const reference::command &c : reference::commands()) script += "help " + c.name + "\n";
    const std::string entries = flat(shown(script)), listed = flat(groups), settings = shown("help settings\n");
    for (const reference::command &c : reference::commands()) {
        EXPECT_TRUE(listed.find(" " + c.name + ", ") != std::string::npos ||
                    listed.find(" " + c.name + " ") != std::string::npos)
            << c.name;
        const std::string counts = c.count_message.empty() ? "Any number of arguments is taken."
                                                           : "Other argument counts: \"" + c.count_message + "\"";
        const std::string entry = c.alias_of.empty() ? c.summary + " " : "Another name for " + c.alias_of + ":";
        EXPECT_NE(entries.find(flat(c.name + "\n\n" + entry)), std::string::npos) << c.name;
        if (c.alias_of.empty()) {
            EXPECT_NE(entries.find(flat(counts)), std::string::npos) << c.name;
        }
        if (c.group == "settings") {
            EXPECT_NE(settings.find("\n  " + c.name + " "), std::string::npos) << c.name;
        }
    }
    EXPECT_NE(shown("help constants\n").find("\n  EQ    3      equal to the right-hand side\n"), std::string::npos);

    // Nothing of that name: a fault of the script. The plug-in knows no help.
    run_result r = run_script("help nothing\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "script.kx:1:1: help: no command, group or constants named 'nothing'\n");
    r = run_script("kestrix('help')\n");
    EXPECT_EQ(r.err, "script.kx:1: kestrix: help: Unimplemented.\n");
    // A variable may still be called help.
    EXPECT_EQ(shown("help = 2\n"), "help = 2\n");
}

TEST_F(runner, standard_input_is_a_script_unless_it_is_a_terminal) {
    // No argument and "-" mean the same. Input here is a file and not a terminal, so no prompt
    // appears and the first fault ends the run, leaving z unset.
    for (const std::vector<std::string> &arguments : {std::vector<std::string>{}, {"-"}}) {
        run_result r = run(arguments, "x = [1 2]\ny = q\nz = 3\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "x =\n   1  2\n");
        EXPECT_EQ(r.err, "<stdin>:2:5: unknown variable 'q'\n");
    }
    run_result r = run({}, "");
    EXPECT_EQ(r.status, 0);
    // Joined, so that one check demands that both streams are empty.
    EXPECT_EQ(r.out + r.err, "");
}

TEST_F(runner, the_plug_in_comes_from_the_option_the_environment_or_beside_the_program) {
    // The plug-in as built, in the same folder as the program.
    const std::string built = fs::path(KESTRIX_RUNNER).parent_path() / "libkestrix.so";
    write_file(folder / "script.kx", "v = kestrix('lp_solve_version')\n");
    const std::string works = "v = '5.5.2.5'\n";
    const std::string missing =
        "kestrix-run: cannot load the plug-in: /nowhere/libkestrix.so: cannot open shared object "
        "file: No such file or directory\n";

    // run() clears KESTRIX_LIBRARY and works in the scratch folder, so the plug-in can be found
    // here just through the program's own location.
    EXPECT_EQ(run({"script.kx"}).out, works);
    run_result r = run({"--library", "/nowhere/libkestrix.so", "script.kx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, missing);
    // A path from the environment replaces the default: when it does not load, the run ends and
    // the copy beside the program is not tried.
    r = run({"script.kx"}, "", {"KESTRIX_LIBRARY=/nowhere/libkestrix.so"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, missing);
    // The option wins over the environment, whose path would have failed.
    r = run({"--library", built, "script.kx"}, "", {"KESTRIX_LIBRARY=/nowhere/libkestrix.so"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, works);
}

TEST_F(runner, it_will_not_start_on_a_bad_command_line) {
    run_result r = run({"nope.kx"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kestrix-run: cannot open nope.kx: No such file or directory\n");
    // An unknown option, two scripts, and an option without its value.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--bogus"}, {"a.kx", "b.kx"}, {"--library"}}) {
        r = run(arguments);
        EXPECT_EQ(r.status, 2);
        // rfind with position 0 tests whether the text begins with the usage line; more may follow
        // it.
        EXPECT_EQ(r.err.rfind("usage: kestrix-run [--library PATH] [--no-print] [FILE | -]\n", 0), 0u);
    }
}

// --jobs: each script in a process of its own (each makes handle 0), its
// output whole and in the order given, the exit status the worst.
TEST_F(runner, jobs_run_scripts_side_by_side_each_with_its_own_output) {
    write_file(folder / "a.kx", "h = kestrix('make_lp', 0, 2)\nkestrix('nope')\n");
    write_file(folder / "b.kx", "h = kestrix('make_lp', 0, 3)\nn = kestrix('get_Ncolumns', h)\n");
    write_file(folder / "c.kx", "x = [1 2\n");
    run_result r = run({"--jobs", "2", "a.kx", "b.kx", "c.kx"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "==> a.kx <==\nh = 0\n==> b.kx <==\nh = 0\nn = 3\n==> c.kx <==\n");
    EXPECT_EQ(r.err, "a.kx:2: kestrix: nope: Unimplemented.\nc.kx:1:5: syntax error: '[' is not closed\n");

    r = run({"--jobs", "8", "b.kx", "missing.kx", "--no-print"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "==> b.kx <==\nh = 0\nn = 3\n==> missing.kx <==\n");
    EXPECT_EQ(r.err, "kestrix-run: cannot open missing.kx: No such file or directory\n");

    r = run({"--jobs", "1", "b.kx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "h = 0\nn = 3\n");

    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--jobs", "0", "b.kx"}, {"--jobs", "x", "b.kx"}, {"--jobs", "2"},
          {"--jobs", "2", "b.kx", "-"}, {"--jobs", "2", "--jobs", "2", "b.kx"}}) {
        r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("usage: kestrix-run [--library PATH] [--no-print] [FILE | -]\n", 0), 0u);
    }
}

// kestrix-run at a terminal, with echo off.
pid_t start_at_a_terminal(int &terminal) {
    // The child gets a new terminal as its standard streams and as its controlling terminal, so
    // that a typed Ctrl-C reaches it as a signal. The parent keeps the other end in terminal; the
    // caller has to close it and wait for the child.
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        termios settings;
        tcgetattr(0, &settings);
        // Without echo the screen holds just what the program writes, not what the test types.
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // Turns off output processing, which would send each line break as carriage return and
        // line feed and spoil the comparisons.
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        // Done before the program starts, so the settings already hold when its first prompt
        // appears.
        tcsetattr(0, TCSANOW, &settings);
        unsetenv("KESTRIX_LIBRARY");
        execl(KESTRIX_RUNNER, KESTRIX_RUNNER, static_cast<char *>(nullptr));
        _exit(127);
    }
    return child;
}

// Reads the terminal until the screen ends with `end` (false after 60 s).
bool read_until(int terminal, std::string &screen, const std::string &end) {
    char buffer[512];
    // 600 rounds of at most 100 ms each make up the 60 seconds.
    for (int waited = 0; waited < 600; ++waited) {
        // Tested before waiting, since the end may already have been read. The screen is not
        // cleared between calls, so `end` must reach back far enough not to match what is there
        // already: after one prompt, waiting for ">> " again would return at once.
        if (screen.size() >= end.size() && screen.compare(screen.size() - end.size(), end.size(), end) == 0)
            return true;
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        ssize_t n = read(terminal, buffer, sizeof buffer);
        // On Linux reading this end fails once the program has closed the terminal, so an early
        // exit ends the wait.
        if (n <= 0) return false;
        screen.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
}

// Reads what is left until the runner closes the terminal, waits for it and
// answers its wait status.
int read_to_the_end(pid_t child, int terminal, std::string &screen) {
    char buffer[512];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
    int status = 0;
    waitpid(child, &status, 0);
    close(terminal);
    return status;
}

void type(int terminal, const std::string &text) {
    // A write that takes just part of the text counts as a failure, since the program would
    // otherwise wait for the rest.
    ASSERT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The processor time a process has run, in user and system mode (the 14th
// and 15th fields of /proc/PID/stat, in clock ticks).
std::chrono::milliseconds processor_time(pid_t process) {
    std::string stat = read_file("/proc/" + std::to_string(process) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));  // after the program's name, field 2
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    long long user = 0, system = 0;
    fields >> user >> system;
    return std::chrono::milliseconds((user + system) * 1000 / sysconf(_SC_CLK_TCK));
}

// Waits until a process has run `time` on the processor (false after 60 s).
bool has_run(pid_t process, std::chrono::milliseconds time) {
    for (int waited = 0; waited < 6000; ++waited) {
        if (processor_time(process) >= time) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// On a terminal: a prompt before every statement, another inside an open
// matrix, and faults reported without stopping.
TEST_F(runner, the_prompt_goes_on_after_faults) {
    int terminal = -1;
    pid_t child = start_at_a_terminal(terminal);
    ASSERT_GE(child, 0);
    // Typing starts at the first prompt, once echo is off.
    std::string screen;
    char buffer[512];
    for (ssize_t n; screen.size() < 3 && (n = read(terminal, buffer, sizeof buffer)) > 0;)
        screen.append(buffer, n);
    const std::string input = "x = [1\n2]\ny = q\nkestrix('delete_lp', 0)\nx;\nx\n\x04";
    ASSERT_EQ(write(terminal, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    int status = read_to_the_end(child, terminal, screen);
    EXPECT_EQ(screen,
              ">> .. x =\n   1\n   2\n"
              ">> <stdin>:3:5: unknown variable 'q'\n"
              ">> <stdin>:4: kestrix: delete_lp: Invalid lp handle.\n"
              ">> >> x =\n   1\n   2\n"
              ">> \n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A market split that branch and bound searches for many seconds.
void write_market_split(const fs::path &path) {
    std::ofstream lp(path);
    lp << "min: ;\n";
    uint32_t x = 1;
    for (int i = 0; i < 4; ++i) {
        double total = 0;
        for (int j = 1; j <= 40; ++j) {
            x = x * 1103515245u + 12345u;
            lp << " + " << (x >> 16) % 100 << " x" << j;
            total += (x >> 16) % 100;
        }
        lp << " = " << static_cast<long>(total / 2) << ";\n";
    }
    lp << "bin";
    for (int j = 1; j <= 40; ++j) lp << (j > 1 ? "," : "") << " x" << j;
    lp << ";\n";
}

// Ctrl-C at the prompt drops the line typed so far; during a solve it stops
// the solve and cancels its statement; the models stay and Ctrl-D ends.
TEST_F(runner, ctrl_c_cancels_the_line_or_the_running_solve_and_the_prompt_goes_on) {
    write_market_split(folder / "split.lp");
    int terminal = -1;
    pid_t child = start_at_a_terminal(terminal);
    ASSERT_GE(child, 0);
    std::string screen;
    ASSERT_TRUE(read_until(terminal, screen, ">> "));
    type(terminal, "m = kestrix('read_lp', '" + (folder / "split.lp").string() + "', 1);\n");
    ASSERT_TRUE(read_until(terminal, screen, ">> >> "));
    type(terminal, "x = [1\n");
    ASSERT_TRUE(read_until(terminal, screen, ".. "));
    type(terminal, "\x03");
    ASSERT_TRUE(read_until(terminal, screen, ".. \n>> "));
    // The runner waits at the prompt, spending no processor time, until the
    // solve begins; after 100 ms of solving the plug-in has taken the
    // interrupt over (it does after 10 ms).
    const std::chrono::milliseconds at_the_prompt = processor_time(child);
    type(terminal, "kestrix('set_timeout', m, 30);\nr = kestrix('solve', m)\n");
    ASSERT_TRUE(has_run(child, at_the_prompt + std::chrono::milliseconds(100)));
    type(terminal, "\x03");
    ASSERT_TRUE(read_until(terminal, screen, "<stdin>:4: interrupted\n>> ")) << screen;
    type(terminal, "s = kestrix('get_status', m)\nkestrix('print_handle')\nx\n\x04");
    ASSERT_TRUE(read_until(terminal, screen, "\n")) << screen;
    int status = read_to_the_end(child, terminal, screen);
    EXPECT_EQ(screen,
              ">> >> .. \n"
              ">> >> <stdin>:4: interrupted\n"
              ">> s = 6\n>> ans = 0\n>> <stdin>:7:1: unknown variable 'x'\n>> \n");
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A solve's lines show at the prompt while it runs: the root relaxation's
// line of put_msgfunc comes at once, and Ctrl-C then still stops the solve.
TEST_F(runner, a_solve_s_lines_show_at_the_prompt_while_it_runs) {
    write_market_split(folder / "split.lp");
    int terminal = -1;
    pid_t child = start_at_a_terminal(terminal);
    ASSERT_GE(child, 0);
    std::string screen;
    ASSERT_TRUE(read_until(terminal, screen, ">> "));
    type(terminal, "m = kestrix('read_lp', '" + (folder / "split.lp").string() + "', 1);\n"
                   "kestrix('put_msgfunc', m, 16);\nkestrix('set_timeout', m, 30);\nr = kestrix('solve', m)\n");
    ASSERT_TRUE(read_until(terminal, screen, " nodes 0\n")) << screen;
    EXPECT_EQ(screen.rfind(">> >> >> >> MSG_LPOPTIMAL time ", 0), 0u) << screen;
    EXPECT_EQ(screen.find("incumbent 0 bound 0 gap 0 nodes 0\n"), screen.size() - 34) << screen;
    // Ctrl-C once the plug-in has taken interrupts over (10 ms into the solve).
    const std::chrono::milliseconds line_shown = processor_time(child);
    ASSERT_TRUE(has_run(child, line_shown + std::chrono::milliseconds(100)));
    type(terminal, "\x03");
    ASSERT_TRUE(read_until(terminal, screen, "<stdin>:4: interrupted\n>> ")) << screen;
    type(terminal, "\x04");
    int status = read_to_the_end(child, terminal, screen);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// ---- the examples: each runs clean and shows what its .out file holds

std::vector<std::string> example_names() {
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(KESTRIX_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".kx") names.push_back(entry.path().stem().string());
    // A folder is listed in no particular order; sorting keeps the order of the tests the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

// Runs once for each example, with the file name without its extension as the parameter.
class example : public runner, public ::testing::WithParamInterface<std::string> {};

// Run as the README says, from the top folder, here a copy of it whose
// examples folder is the real one, so that written files stay out of the tree.
TEST_P(example, shows_its_expected_output) {
    const fs::path examples = fs::path(KESTRIX_SOURCE_DIR) / "examples";
    // Deleting the scratch folder afterwards removes this link and not the examples it points to,
    // as remove_all does not follow links.
    fs::create_directory_symlink(examples, folder / "examples");
    run_result r = run({"examples/" + GetParam() + ".kx"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, read_file(examples / (GetParam() + ".out")));
}

// At lp_solve's default verbosity (the examples without their verbosity 1)
// each solve shows lp_solve's report once, with the print service or without.
TEST_P(example, shows_one_report_a_solve_at_lp_solve_s_default_verbosity) {
    const fs::path examples = fs::path(KESTRIX_SOURCE_DIR) / "examples";
    fs::create_directory_symlink(examples, folder / "examples");
    std::string script;
    std::istringstream lines(read_file(examples / (GetParam() + ".kx")));
    for (std::string line; std::getline(lines, line);) {
        // Takes out each statement that sets the verbosity.
        if (line.find("'set_verbose'") != std::string::npos) continue;
        // Cuts a last argument of 1 that follows a text: "'a.lp', 1);" becomes "'a.lp');". The
        // replacement does not contain the pattern, so the loop ends.
        for (std::size_t at; (at = line.find("', 1);")) != std::string::npos;) line.replace(at, 6, "');");
        script += line + "\n";
    }
    std::size_t solves = 0;
    // Counts the solve calls in the text of the script, which is the number of reports to expect.
    for (std::size_t at = script.find("kestrix('solve'"); at != std::string::npos; at = script.find("kestrix('solve'", at + 1))
        ++solves;
    for (const std::vector<std::string> &options : {std::vector<std::string>{}, {"--no-print"}}) {
        run_result r = run_script(script, options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::size_t reports = 0;
        // The line break in the pattern finds the words at the start of a line, so each report
        // counts once.
        for (std::size_t at = r.out.find("\nOptimal solution "); at != std::string::npos;
             at = r.out.find("\nOptimal solution ", at + 1))
            ++reports;
        EXPECT_EQ(reports, solves) << r.out;
        // Keeps an example without any solve from passing with zero reports for zero solves.
        EXPECT_GE(solves, 1u);
    }
}

// The example's name becomes part of the test's name, and googletest accepts letters, digits and
// underscores there, so example files must be named accordingly.
INSTANTIATE_TEST_SUITE_P(runner, example, ::testing::ValuesIn(example_names()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace
