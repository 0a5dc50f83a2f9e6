// Every command, every argument position, every wrong kind of value: the
// exact message of that command, and the model and handles as they were.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "command_scenarios.h"

namespace {

struct wrong_value {
    value given;
    std::string message;  // "@" stands for the command name
};

// Each letter names what one argument position expects, and every value in its list must fail
// there with exactly the message beside it. A letter without a case gets an empty list, so its
// position is tried with nothing.
std::vector<wrong_value> wrong_values_for(char kind) {
    const std::string scalar = "Expecting a scalar argument.";
    switch (kind) {
        // The two zeros are refused for their shape, though 0 alone can be a handle. 99 and -1 are
        // proper scalars, so they get past that check and fail only at the handle lookup, whose
        // message carries the command name.
        case 'H': return {{"x", scalar}, {std::vector<double>{0, 0}, scalar}, {99, "@: Invalid lp handle."},
                          {-1, "@: Invalid lp handle."}};
        case 'S': return {{"x", scalar}, {std::vector<double>{1, 2}, scalar}, {value::empty(0, 0), scalar},
                          {value::empty(1, 1, 7), scalar}};
        case 'T': return {{1.0, "Expecting a character element."},
                          {value::char_rows({"ab", "cd"}), "Expecting a single row string."}};
        // 260 characters is one past the limit. The explicit length 9 keeps the NUL and the text
        // after it, which a plain literal would lose.
        case 'F': return {{1.0, "Expecting a character element."},
                          {value::char_rows({"ab", "cd"}), "Expecting a single row string."},
                          {std::string(260, 'f'), "Expecting a text of at most 259 characters."},
                          {std::string("a.lp\0.bak", 9), "Expecting a text without NUL characters."}};
        case 'O': return {{1.0, "Expecting a character element."},
                          {std::string(50, 'o'), "Expecting a text of at most 49 characters."},
                          {std::string("-x\0", 3), "Expecting a text without NUL characters."}};
        case 'X': return {{1.0, "Expecting a character element."},
                          {value::char_rows({"ab", "cd"}), "Expecting a single row string."},
                          {std::string("1 2\0 3", 6), "Expecting a text without NUL characters."}};
        // Twenty elements must stay longer than any vector these commands accept on the standard
        // model.
        case 'V': return {{"abc", "invalid vector."}, {value::reals(2, 2, {1, 2, 3, 4}), "invalid vector."},
                          {std::vector<double>(20, 1.0), "invalid vector."}};
        case 'L': return {{1.0, "Expecting a character element."},
                          {value::char_rows({"a", "b", "c", "d", "e"}), "invalid vector."}};
        // The 3x2 shape must differ from the standard model's rows by columns, or this would be a
        // valid matrix.
        case 'M': return {{"abc", "invalid argument."}, {value::reals(3, 2, {1, 2, 3, 4, 5, 6}), "invalid argument."}};
    }
    return {};
}

// A file that can't be opened reads as an empty text.
std::string file_text(const std::string &path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string with_name(std::string message, const std::string &name) {
    if (std::size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, name);
    return message;
}

class bad_input : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(scratch_dir()); }
    void TearDown() override { std::filesystem::remove_all(scratch_dir()); }

    // What the model and the registry look like now.
    static std::string snapshot(kestrix_host::plugin &host) {
        // The model is read through handle 0. If writing fails, the error text takes the model's
        // place, so that outcome is compared too.
        call_result written = host.call({"write_lp", 0, scratch("snapshot.lp")});
        call_result handles = host.call({"print_handle"});
        std::string text = written.ok() ? file_text(scratch("snapshot.lp")) : "write_lp: " + written.error;
        for (double h : handles[0].reals()) text += " handle " + std::to_string(h);
        return text;
    }
};

TEST_F(bad_input, every_wrong_argument_gets_its_message_and_changes_nothing) {
    kestrix_host::plugin host;
    for (const scenario &s : every_command()) {
        // One host serves all scenarios, so the model is built anew for each. Within a scenario it
        // is not rebuilt: every refused call must leave it equal to this one snapshot.
        build_standard_model(host);
        const std::string before = snapshot(host);
        const std::string name = s.args[0].text();
        // args[0] is the command name, so kinds runs one behind args: with kinds "HS", k = 2 reads
        // 'S' and replaces args[2].
        for (std::size_t k = 1; k <= s.kinds.size(); ++k) {
            for (const wrong_value &wrong : wrong_values_for(s.kinds[k - 1])) {
                // A fresh copy keeps all other arguments valid, so the error can come only from
                // position k.
                std::vector<value> args = s.args;
                args[k] = wrong.given;
                call_result r = host.call(args, s.results);
                EXPECT_FALSE(r.ok()) << describe(s) << ", argument " << k;
                EXPECT_EQ(r.error, with_name(wrong.message, name)) << describe(s) << ", argument " << k;
                EXPECT_EQ(snapshot(host), before) << describe(s) << ", argument " << k;
            }
        }
        // A negative count means the scenario has no check with an extra argument.
        if (s.count_with_one_more >= 0) {
            std::vector<value> args = s.args;
            args.push_back(1);
            call_result r = host.call(args, s.results);
            int n = s.count_with_one_more;
            // The message gives the count the command asks for, not the count passed: 1 yields
            // "requires 1 argument.", 3 yields "requires 3 arguments."
            EXPECT_EQ(r.error, name + " requires " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ".")
                << describe(s);
            EXPECT_EQ(snapshot(host), before) << describe(s) << ", one argument more";
        }
        // A model command given its name alone.
        if (!s.kinds.empty() && s.kinds[0] == 'H') {
            EXPECT_EQ(host.call({name}).error, "An lp handle is required.") << describe(s);
        }
    }
}

}  // namespace
