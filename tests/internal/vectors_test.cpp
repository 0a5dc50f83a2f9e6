// The vector and name-list readers.
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "convert/vectors.h"
#include "internal_call.h"

namespace {

// Tests the readers that turn host arguments into C arrays and name lists. Each test lays out
// arguments in an internal_call, makes them current with begin(), and then reads them by position,
// counted from 0. Dense readers copy every element, the sparse reader keeps the nonzeros with
// their numbers, and the name reader splits a character matrix into rows. Refused input shows up
// as the message failure_of returns.
const double nan = std::numeric_limits<double>::quiet_NaN();

TEST(dense_readers, int_vector_truncates_and_writes_from_the_offset) {
    internal_call c;
    c.add(1, 3, VT_DOUBLE, std::vector<double>{1.7, -2.5, 3});
    c.begin();
    // The 99s mark untouched places: with offset 1 the first must survive, and the fractions of
    // 1.7 and -2.5 are cut toward zero.
    int32_t dest[4] = {99, 99, 99, 99};
    EXPECT_EQ(get_int_vector_arg(0, dest, 1, 3, true), 3);
    EXPECT_EQ(std::vector<int32_t>(dest, dest + 4), (std::vector<int32_t>{99, 1, -2, 3}));
}

TEST(dense_readers, real_vector_may_be_shorter_only_when_not_exact) {
    internal_call c;
    c.add(3, 1, VT_INT, std::vector<int32_t>{4, 5, 6});
    c.begin();
    double dest[5] = {-1, -1, -1, -1, -1};
    // When the length need not be exact, 5 is the room available: three elements fit and the rest
    // of dest keeps its -1. The same vector fails below against an exact 5 and against room for
    // only 2.
    EXPECT_EQ(get_real_vector_arg(0, dest, 0, 5, false), 3);
    EXPECT_EQ(std::vector<double>(dest, dest + 5), (std::vector<double>{4, 5, 6, -1, -1}));
    EXPECT_EQ(failure_of([&] { get_real_vector_arg(0, dest, 0, 5, true); }), "invalid vector.");
    EXPECT_EQ(failure_of([&] { get_real_vector_arg(0, dest, 0, 2, false); }), "invalid vector.");
}

TEST(dense_readers, floats_convert_exactly) {
    internal_call c;
    c.add(1, 2, VT_FLOAT, std::vector<float>{0.5f, -3.25f});
    c.begin();
    double dest[2];
    EXPECT_EQ(get_real_vector_arg(0, dest, 0, 2, true), 2);
    EXPECT_EQ(dest[0], 0.5);
    EXPECT_EQ(dest[1], -3.25);
}

TEST(dense_readers, shapes_and_types_that_are_not_vectors_fail) {
    struct shape { int rows, cols, type; bool exact; int n; };
    // In order: a matrix with exactly the wanted element count, a matrix with room to spare, text,
    // a 0 x 0 value, an unknown type number, and a vector longer than the exact length.
    const shape refused[] = {
        {2, 2, VT_DOUBLE, true, 4}, {2, 2, VT_DOUBLE, false, 9}, {1, 2, VT_CHAR, true, 2},
        {0, 0, VT_DOUBLE, false, 3}, {1, 1, 9, true, 1}, {1, 3, VT_DOUBLE, true, 2}};
    for (const shape &s : refused) {
        internal_call c;
        c.add(s.rows, s.cols, s.type, std::vector<double>(16, 1.0));
        c.begin();
        double dest[16];
        EXPECT_EQ(failure_of([&] { get_real_vector_arg(0, dest, 0, s.n, s.exact); }), "invalid vector.")
            << s.rows << "x" << s.cols << " type " << s.type;
    }
}

TEST(dense_readers, single_values_and_empty_vectors) {
    internal_call c;
    c.add(1, 1, VT_DOUBLE, std::vector<double>{8});
    // A 1 x 0 or 0 x 1 value is a vector of length zero and reads as 0 elements, unlike the 0 x 0
    // value refused above. It still fails where exactly one element is wanted.
    c.add(1, 0, VT_DOUBLE, std::vector<double>{});
    c.add(0, 1, VT_INT, std::vector<int32_t>{});
    c.begin();
    double dest[3] = {0, 0, 0};
    EXPECT_EQ(get_real_vector_arg(0, dest, 0, 1, true), 1);
    EXPECT_EQ(get_real_vector_arg(0, dest, 0, 3, false), 1);
    EXPECT_EQ(get_real_vector_arg(1, dest, 0, 3, false), 0);
    EXPECT_EQ(get_real_vector_arg(2, dest, 0, 0, true), 0);
    EXPECT_EQ(failure_of([&] { get_real_vector_arg(1, dest, 0, 1, true); }), "invalid vector.");
}

// Casting a double outside the int32 range, or a NaN, is undefined in C++, so the reader has to
// clamp before it converts. NaN comes out as INT32_MIN.
TEST(dense_readers, out_of_range_elements_clamp_without_undefined_behaviour) {
    internal_call c;
    c.add(1, 3, VT_DOUBLE, std::vector<double>{1e300, -1e300, nan});
    c.begin();
    int32_t dest[3];
    get_int_vector_arg(0, dest, 0, 3, true);
    EXPECT_EQ(dest[0], INT32_MAX);
    EXPECT_EQ(dest[1], INT32_MIN);
    EXPECT_EQ(dest[2], INT32_MIN);
}

TEST(sparse_reader, keeps_nonzeros_with_their_numbers) {
    internal_call c;
    c.add(1, 4, VT_DOUBLE, std::vector<double>{0, 2, 0, 5});
    c.begin();
    double values[4];
    int32_t indices[4];
    // The argument after indices is the number of the first element: starting at 1 the nonzeros
    // are 2 and 4, starting at 0 they are 1 and 3. The last argument, 0, reads the argument as a
    // plain vector.
    ASSERT_EQ(get_sparse_vector_arg(0, values, indices, 1, 4, 0), 2);
    EXPECT_EQ(std::vector<double>(values, values + 2), (std::vector<double>{2, 5}));
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 2), (std::vector<int32_t>{2, 4}));
    ASSERT_EQ(get_sparse_vector_arg(0, values, indices, 0, 4, 0), 2);
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 2), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(failure_of([&] { get_sparse_vector_arg(0, values, indices, 1, 3, 0); }), "invalid vector.");
}

TEST(sparse_reader, reads_one_column_of_a_matrix) {
    internal_call c;
    // rows (1, 0), (0, 7), (3, 0), column by column
    c.add(3, 2, VT_INT, std::vector<int32_t>{1, 0, 3, 0, 7, 0});
    c.begin();
    double values[3];
    int32_t indices[3];
    // Columns count from 1. Column 2 is (0, 7, 0), so the one entry kept is 7 with row number 2.
    ASSERT_EQ(get_sparse_vector_arg(0, values, indices, 1, 3, 2), 1);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(indices[0], 2);
    ASSERT_EQ(get_sparse_vector_arg(0, values, indices, 1, 3, 1), 2);
    EXPECT_EQ(std::vector<double>(values, values + 2), (std::vector<double>{1, 3}));
    EXPECT_EQ(std::vector<int32_t>(indices, indices + 2), (std::vector<int32_t>{1, 3}));
    // Refused are a column past the last, a length that differs from the three rows, and a
    // negative column.
    EXPECT_EQ(failure_of([&] { get_sparse_vector_arg(0, values, indices, 1, 3, 3); }), "invalid vector.");
    EXPECT_EQ(failure_of([&] { get_sparse_vector_arg(0, values, indices, 1, 2, 1); }), "invalid vector.");
    EXPECT_EQ(failure_of([&] { get_sparse_vector_arg(0, values, indices, 1, 3, -1); }), "invalid vector.");
}

// NaN is no zero: it is kept, for the command to refuse.
TEST(sparse_reader, drops_zeros_and_negative_zeros_and_keeps_nan) {
    internal_call c;
    c.add(1, 4, VT_DOUBLE, std::vector<double>{0.0, -0.0, nan, 0.0});
    c.add(1, 2, VT_CHAR, std::vector<char>{'a', 'b'});
    c.begin();
    double values[4] = {-1, -1, -1, -1};
    int32_t indices[4] = {-1, -1, -1, -1};
    EXPECT_EQ(get_sparse_vector_arg(0, values, indices, 1, 4, 0), 1);
    EXPECT_TRUE(std::isnan(values[0]));
    EXPECT_EQ(indices[0], 3);
    // The -1 is still there, so nothing was written past the returned count.
    EXPECT_EQ(values[1], -1);
    EXPECT_TRUE(holds_nan(values, 1));
    EXPECT_FALSE(holds_nan(values + 1, 3));
    EXPECT_EQ(failure_of([&] { get_sparse_vector_arg(1, values, indices, 1, 2, 0); }), "invalid vector.");
}

// Long vectors are scanned eight elements at a time: blocks whose one
// nonzero sits at their first or last element, a block holding only -0.0,
// one whose only nonzero element is a NaN, and a tail after the last whole
// block; read alone, as a column, and as column 2 of a matrix whose column 1
// is all nonzero.
TEST(sparse_reader, finds_nonzeros_across_scan_blocks_in_every_element_type) {
    // 43 elements make five whole blocks of eight and a tail of three, positions 40 to 42.
    // Position 0 is the first of its block, 9 holds the lone -0.0, 23 is the last of the third
    // block, 24 is the NaN that opens the fourth, 32 and 39 are both ends of the fifth, and 41 is
    // in the tail.
    const int n = 43;
    std::vector<double> pattern(n, 0.0);
    pattern[0] = 1.5;
    pattern[9] = -0.0;
    pattern[23] = 4;
    pattern[24] = nan;
    pattern[32] = 2;
    pattern[39] = -3;
    pattern[41] = 5;
    // Column 1 is all 9s, so a scan that starts in the wrong column or runs across the boundary
    // brings a 9 into the result.
    std::vector<double> matrix(n, 9.0);
    matrix.insert(matrix.end(), pattern.begin(), pattern.end());
    for (int type : {VT_DOUBLE, VT_FLOAT, VT_INT}) {
        SCOPED_TRACE(type);
        internal_call c;
        for (const auto &[rows, cols, elements] :
             {std::tuple{1, n, pattern}, std::tuple{n, 1, pattern}, std::tuple{n, 2, matrix}}) {
            if (type == VT_DOUBLE) c.add(rows, cols, type, elements);
            if (type == VT_FLOAT) c.add(rows, cols, type, std::vector<float>(elements.begin(), elements.end()));
            if (type == VT_INT) {
                std::vector<int32_t> integers;
                // NaN has no int32 value and the cast would be undefined, so a zero takes its
                // place and the entry disappears from the expected result.
                for (double e : elements) integers.push_back(std::isnan(e) ? 0 : static_cast<int32_t>(e));
                c.add(rows, cols, type, integers);
            }
        }
        c.begin();
        // The NaN stays in a double or float vector; as an int32 it was 0.
        bool with_nan = type != VT_INT;
        // These are the positions plus one, as numbering starts at 1: 0, 23, 32, 39 and 41. The
        // NaN at position 24 becomes 25 and belongs third.
        std::vector<int32_t> expected_indices{1, 24, 33, 40, 42};
        if (with_nan) expected_indices.insert(expected_indices.begin() + 2, 25);
        // Each pair is an argument and the column to read: the row and column vectors with 0, the
        // matrix with its column 2.
        for (auto [k, column] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 2}}) {
            double values[n];
            int32_t indices[n];
            int count = static_cast<int>(expected_indices.size());
            ASSERT_EQ(get_sparse_vector_arg(k, values, indices, 1, n, column), count) << k;
            std::vector<double> found(values, values + count);
            if (with_nan) {
                EXPECT_TRUE(std::isnan(found[2])) << k;
                // NaN compares unequal even to itself, so it is checked on its own and removed
                // before the vectors are compared.
                found.erase(found.begin() + 2);
            }
            EXPECT_EQ(found, (std::vector<double>{type == VT_INT ? 1.0 : 1.5, 4, 2, -3, 5})) << k;
            EXPECT_EQ(std::vector<int32_t>(indices, indices + count), expected_indices) << k;
        }
    }
}

TEST(name_lists, trailing_white_space_goes_and_inner_stays) {
    internal_call c;
    // rows "ab   " and " c d ", column by column
    c.add_text(2, 5, "a bc   d  ");
    c.add(2, 5, VT_DOUBLE, std::vector<double>(10, 0));
    // The length is passed explicitly because the text contains a NUL, at which the plain
    // constructor would stop.
    c.add_text(2, 3, std::string("x\ty\r\0\n", 6));
    c.begin();
    name_list names = get_string_list_arg(0, 2);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "ab");
    EXPECT_EQ(names[1], " c d");
    // The count must equal the number of rows: asking for 3 names from 2 rows fails.
    EXPECT_EQ(failure_of([&] { get_string_list_arg(0, 3); }), "invalid vector.");
    EXPECT_EQ(failure_of([&] { get_string_list_arg(1, 2); }), "Expecting a character element.");
    names = get_string_list_arg(2, 2);
    EXPECT_EQ(names[0], "xy");  // "xy\0": the NUL ends it
    EXPECT_EQ(names[1], "");   // "\t\r\n": nothing but white space
}

// Where char is signed, 0xa0 is a negative number, so a white space test on the plain char could
// misjudge it. The byte must stay, and with it the space before it, which is then no longer
// trailing.
TEST(name_lists, bytes_above_127_are_not_white_space) {
    internal_call c;
    c.add_text(1, 3, "a \xa0");
    c.begin();
    EXPECT_EQ(get_string_list_arg(0, 1)[0], "a \xa0");
}

// Of 250 characters 199 are kept, as the last of the 200 bytes holds the terminating NUL.
TEST(name_lists, copy_list_entry_cuts_to_the_buffer) {
    std::pmr::string name(250, 'n');
    char dest[200];
    copy_list_entry(name, dest, 200);
    EXPECT_EQ(std::string(dest), std::string(199, 'n'));
}

}  // namespace
