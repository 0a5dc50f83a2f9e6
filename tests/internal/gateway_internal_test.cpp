// The command index, the integer rule, the result writers and text output.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "gateway/command_index.h"
#include "gateway/command_table.h"
#include "internal_call.h"

#include <lpsolve/lp_lib.h>

namespace {

// The numbers pin the hash and the bucket count together. The table has 252 names, so 247 used
// buckets at most two deep means five buckets hold two names each and the rest of the used ones
// hold one. Adding or renaming a command can change both figures.
TEST(command_index, the_full_command_set_fills_8629_buckets_at_most_two_deep) {
    command_index *index = index_create(static_cast<uint32_t>(command_count));
    EXPECT_EQ(index->bucket_count, 8629u);
    for (std::size_t r = 0; r < command_count; ++r) index_add(index, command_table[r].name, static_cast<int32_t>(r));
    std::set<uint32_t> used;
    for (uint32_t b = 0; b < index->bucket_count; ++b) {
        int depth = 0;
        for (index_node *n = index->buckets[b]; n; n = n->next_in_bucket) ++depth;
        EXPECT_LE(depth, 2) << "bucket " << b;
        // Only buckets that hold a node count as used; the empty ones among the 8629 are passed
        // over.
        if (depth) used.insert(b);
    }
    EXPECT_EQ(used.size(), 247u);
    // Looking each name up again shows that two names sharing a bucket are still told apart, since
    // each must give back its own row.
    for (std::size_t r = 0; r < command_count; ++r) {
        index_node *n = index_find(index, command_table[r].name);
        ASSERT_NE(n, nullptr) << command_table[r].name;
        EXPECT_EQ(n->row, static_cast<int32_t>(r));
    }
    // The table has read_lp and read_LP but no READ_LP, so a lookup must keep case and answer null
    // for a name it does not hold.
    EXPECT_EQ(index_find(index, "READ_LP"), nullptr);
    index_free(index);
}

// The second add returns the node of the first and leaves its row at 4, not 9. The list through
// the nodes also stays one long, so first_node and last_node are the same node.
TEST(command_index, adding_a_name_twice_keeps_the_first_row) {
    command_index *index = index_create(10);
    index_node *first = index_add(index, "solve", 4);
    EXPECT_EQ(index_add(index, "solve", 9), first);
    EXPECT_EQ(index_find(index, "solve")->row, 4);
    EXPECT_EQ(index->first_node, first);
    EXPECT_EQ(index->last_node, first);
    index_free(index);
}

// The bucket count is a prime above the hint: 8629 itself already moves on to 10007. A hint beyond
// the list gets its last prime, 9999991, so the index still works there but with longer chains.
TEST(command_index, sizes_come_from_the_prime_list) {
    const std::pair<uint32_t, uint32_t> sizes[] = {
        {0, 8629}, {5000, 8629}, {8629, 10007}, {9999990, 9999991}, {20000000, 9999991}};
    for (auto [hint, buckets] : sizes) {
        command_index *index = index_create(hint);
        EXPECT_EQ(index->bucket_count, buckets) << hint;
        index_free(index);
    }
}

TEST(command_index, elf_hash_widens_characters_as_signed) {
    EXPECT_EQ(index_hash("", 8629), 0u);
    EXPECT_EQ(index_hash("a", 8629), 97u);
    // Each character shifts the hash left by four bits and is then added: 'a' is 97, and "ab"
    // gives 97 * 16 + 98 = 1650, which the large bucket count leaves whole.
    EXPECT_EQ(index_hash("ab", 1000000), (97u << 4) + 98u);
    // 0xFF widens to 0xFFFFFFFF: the top bits fold back in.
    uint32_t h = 0xFFFFFFFFu;
    // The top four bits are 0xF0000000; shifted down by 24 they flip 0xF0 in the low byte, and the
    // second step clears them at the top, which leaves 0x0FFFFF0F. Widened as unsigned, the
    // character would hash to 255 instead.
    uint32_t g = h & 0xF0000000u;
    h ^= g >> 24;
    h ^= g;
    EXPECT_EQ(index_hash("\xff", 4294967295u), h % 4294967295u);
}

// A name held twice would leave its later row out of reach, because the index keeps the first row
// added under a name.
TEST(command_table, holds_every_command_once) {
    std::set<std::string> seen;
    for (std::size_t r = 0; r < command_count; ++r)
        EXPECT_TRUE(seen.insert(command_table[r].name).second) << command_table[r].name;
    EXPECT_EQ(seen.size(), command_count);
}

TEST(command_table, only_the_creating_listing_and_host_commands_take_no_handle) {
    const std::set<std::string> without_handle = {
        "lp_solve_version", "make_lp",  "print_handle", "read_freemps", "read_freeMPS", "read_lp",
        "read_LP",          "read_lp_file", "read_mps",  "read_MPS",     "read_XLI",
        "read_lpex",        "read_mpsex",   "read_freempsex", "print_as_written"};
    // An alias row carries no handle rule of its own, so the rule is read from the row that serves
    // it. The set is searched by the row's own name, so an alias of a command without a handle has
    // to be listed too.
    for (std::size_t r = 0; r < command_count; ++r)
        EXPECT_EQ(serving_row(command_table[r]).needs_handle, without_handle.count(command_table[r].name) ? 0 : 1)
            << command_table[r].name;
}

// Converting a double outside the range of int32_t is undefined in C++, so the limits must be
// applied before the cast. NaN compares false with everything and needs an answer of its own, here
// INT32_MIN.
TEST(numbers, to_int32_truncates_toward_zero_and_clamps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, int32_t> cases[] = {
        {1.9, 1},          {-1.9, -1},        {-0.5, 0},          {2147483647.9, INT32_MAX},
        {2147483648.0, INT32_MAX}, {-2147483648.5, INT32_MIN}, {-2147483649.0, INT32_MIN},
        {1e300, INT32_MAX}, {-inf, INT32_MIN}, {inf, INT32_MAX},   {nan, INT32_MIN}};
    for (auto [in, out] : cases) EXPECT_EQ(to_int32(in), out) << in;
}

// ---- results and printing, with host services of the test's own

std::vector<value_descriptor> results(4);
std::string printed;

// The type must be set before this runs, since it decides the element size. The extra byte keeps
// the request above zero for an empty result. The memory is not cleared, so zeros a test finds
// there were written by the routine under test.
void test_alloc(value_descriptor *d) {
    std::size_t size = d->type == VT_CHAR ? 1 : 8;
    d->data = std::malloc(static_cast<std::size_t>(d->rows) * d->cols * size + 1);
}
// Clearing the pointer makes a second call harmless, because free does nothing with null.
void test_free(value_descriptor *d) {
    std::free(d->data);
    d->data = nullptr;
}
// The channel in front of each piece records where one print call ended and the next began, which
// the tests on splitting compare.
int test_print(const char *channel, const char *text) {
    printed += std::string(channel) + ":" + text;
    return 0;
}

// The routines work on the global call record, so each test starts with a fresh one whose results
// and host services are the ones above. No print service is set; a test that wants one sets it
// itself.
class result_writers : public ::testing::Test {
protected:
    void SetUp() override {
        // A zeroed descriptor has type 0, which the tests read as a result that was never created.
        for (auto &d : results) d = value_descriptor{};
        printed.clear();
        call = call_record{};
        call.arg_count = 1;
        call.result_count = 1;
        call.results = results.data();
        call.alloc_value = test_alloc;
        call.free_value = test_free;
    }
    void TearDown() override {
        for (auto &d : results) test_free(&d);
    }
};

TEST_F(result_writers, string_results_are_blank_padded_rows) {
    const char *texts[] = {"ab", "xyz"};
    create_string_result(texts, 2, 0);
    EXPECT_EQ(results[0].rows, 2);
    EXPECT_EQ(results[0].cols, 3);
    EXPECT_EQ(results[0].type, VT_CHAR);
    // Characters are stored column by column: the rows "ab " and "xyz" become a, x, b, y, blank,
    // z.
    EXPECT_EQ(std::string(static_cast<char *>(results[0].data), 6), "axby z");
    create_string_result(texts, 0, 1);
    EXPECT_EQ(results[1].rows, 0);
    EXPECT_EQ(results[1].cols, 0);
    // Empty strings still count as rows, so the result is 2 by 0 and not 0 by 0.
    const char *blanks[] = {"", ""};
    create_string_result(blanks, 2, 2);
    EXPECT_EQ(results[2].rows, 2);
    EXPECT_EQ(results[2].cols, 0);
}

TEST_F(result_writers, real_results_are_zero_filled) {
    double *data = create_real_result(2, 3, 1);
    EXPECT_EQ(results[1].rows, 2);
    EXPECT_EQ(results[1].cols, 3);
    EXPECT_EQ(results[1].type, VT_DOUBLE);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], 0.0);
}

TEST_F(result_writers, the_argument_count_message_counts_after_the_name) {
    // The message takes the command's name from cmd_buf, which therefore has to be filled before
    // the call.
    std::snprintf(cmd_buf, sizeof cmd_buf, "set_int");
    EXPECT_EQ(failure_of([] { fail_argument_count(1); }), "set_int requires 1 argument.");
    EXPECT_EQ(failure_of([] { fail_argument_count(0); }), "set_int requires 0 arguments.");
    EXPECT_EQ(failure_of([] { fail_argument_count(3); }), "set_int requires 3 arguments.");
    // The failures above left through an exception and created no result.
    EXPECT_EQ(results[0].type, 0);
    double *one = create_scalar_result();
    EXPECT_EQ(results[0].rows, 1);
    EXPECT_EQ(results[0].cols, 1);
    EXPECT_EQ(*one, 0.0);
}

TEST_F(result_writers, status_results_exist_only_when_asked_for) {
    call.result_count = 1;
    // The status would go to the second result, and with one result asked for nothing may be
    // written there.
    create_status_result(1, 1);
    EXPECT_EQ(results[1].type, 0);
    call.result_count = 2;
    create_status_result(1, 1);
    ASSERT_EQ(results[1].type, VT_DOUBLE);
    EXPECT_EQ(*static_cast<double *>(results[1].data), 1.0);
}

TEST_F(result_writers, print_message_without_service_inside_a_command_does_nothing) {
    print_message("%s", "lost");
    EXPECT_EQ(results[0].type, 0);
    EXPECT_EQ(printed, "");
}

// For a host that asked for it, lp_solve's text reaches the host a whole line
// at a time while lp_solve goes on (at its next callback), the rest once it
// has returned; otherwise all of it once lp_solve has returned. A message gets
// the line end it lacks unless it ends in an indent; the host gets pieces
// that fit the print buffer, each ending at a line end within it.
TEST_F(result_writers, lp_solve_text_reaches_the_host_line_by_line_in_pieces_that_fit) {
    call.print_text = test_print;
    lprec *lp = make_lp(0, 1);
    ASSERT_TRUE(set_outputfile(lp, const_cast<char *>("/dev/null")));  // its report shows through the log
    begin_solver_text();
    char done[] = "100% done\n", open[] = "no line end", indent[] = "\n ", next[] = "next\n";
    log_to_host(lp, nullptr, done);
    log_to_host(lp, nullptr, open);
    // The text before it has no line end, so one is added first; otherwise the two would run
    // together.
    keep_solver_line("own line\n");
    EXPECT_EQ(printed, "");  // held back
    end_solver_text();
    print_solver_text();
    EXPECT_EQ(printed, "command:100% done\nno line end\nown line\n");
    printed.clear();

    set_print_as_written(true);
    begin_solver_text();
    for (char *message : {done, open, indent}) log_to_host(lp, nullptr, message);
    // Each callback releases what came before it: the second message sends the first, and the
    // third sends the second with its line end added. The indent itself is still held.
    EXPECT_EQ(printed, "command:100% done\ncommand:no line end\n");
    log_to_host(lp, nullptr, next);
    // The held "\n " gives up its whole line, and the blank after it waits to stand in front of
    // "next".
    EXPECT_EQ(printed, "command:100% done\ncommand:no line end\ncommand:\n");
    print_solver_lines();
    EXPECT_EQ(printed, "command:100% done\ncommand:no line end\ncommand:\ncommand: next\n");
    printed.clear();
    std::string lines;
    // Fifty lines of 100 bytes and the open end make 5004 bytes, more than one print buffer holds.
    // Forty lines are 4000 bytes and a forty-first would pass 4095, so the first piece ends there
    // and the second takes the remaining 1005 with the added line end.
    for (int i = 0; i < 50; ++i) lines += std::string(99, 'x') + "\n";
    lines += "open";
    log_to_host(lp, nullptr, lines.data());
    end_solver_text();
    EXPECT_EQ(printed, "");
    print_solver_text();
    lines += "\n";
    const std::size_t first_piece = 40 * 100;  // the last line end within 4095 bytes
    EXPECT_EQ(printed, "command:" + lines.substr(0, first_piece) + "command:" + lines.substr(first_piece));
    printed.clear();
    // Printing empties the kept text, so a second call has nothing to send.
    print_solver_text();
    EXPECT_EQ(printed, "");
    // SetUp does not reset this setting, so it must be switched off here or later tests would run
    // with it.
    set_print_as_written(false);
    delete_lp(lp);
    release_call_arena();
}

TEST_F(result_writers, print_message_cuts_to_its_buffer) {
    call.print_text = test_print;
    std::string huge(5000, 'p');
    print_message("%s", huge.c_str());
    // The buffer keeps 4095 characters and its terminator; the other 905 are dropped, and no line
    // end is added.
    EXPECT_EQ(printed, "command:" + std::string(4095, 'p'));
}

}  // namespace
