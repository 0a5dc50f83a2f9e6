// What the host cannot see of the building commands: when results are made.
#include <tuple>

#include <lpsolve/lp_lib.h>

#include "commands/commands.h"
#include "internal_call.h"

namespace {

// Checks that the whole-matrix form of set_mat validates its argument before it asks the host for
// a result. A set_mat_call builds the arguments, the model and the call record; its result service
// counts into results_made and hands out result_storage, so a test reads both after running the
// handler.
int results_made = 0;
double result_storage[4];

// A set_mat call on a 2 x 3 model whose result service counts what it makes.
struct set_mat_call {
    internal_call c;
    value_descriptor results[1] = {};
    lprec *lp = make_lp(2, 3);

    explicit set_mat_call(int rows, int cols, int type) {
        c.add_text(1, 7, "set_mat");
        c.add(1, 1, VT_DOUBLE, std::vector<double>{0});
        if (type == VT_CHAR)
            c.add_text(rows, cols, std::string(static_cast<std::size_t>(rows * cols), 'a'));
        else
            c.add(rows, cols, VT_DOUBLE, std::vector<double>(static_cast<std::size_t>(rows * cols), 1.0));
        c.begin();
        // The services go in after c.begin(), which replaces the whole call record and would wipe
        // them.
        call.results = results;
        call.alloc_value = [](value_descriptor *d) {
            ++results_made;
            d->data = result_storage;
        };
        call.free_value = [](value_descriptor *) {};
        current_lp = lp;
        results_made = 0;
    }
    ~set_mat_call() { delete_lp(lp); }
};

TEST(set_mat_whole_matrix, a_wrong_matrix_fails_before_any_result_is_made) {
    // The 3 x 2 matrix has the same six elements as the 2 x 3 model, so only a check of the shape
    // itself refuses it.
    for (auto [rows, cols, type] : {std::tuple{3, 2, VT_DOUBLE}, {2, 3, VT_CHAR}, {2, 4, VT_DOUBLE}}) {
        set_mat_call m(rows, cols, type);
        EXPECT_EQ(failure_of(set_whole_matrix_command), "invalid argument.");
        EXPECT_EQ(results_made, 0);
    }
    set_mat_call m(2, 3, VT_DOUBLE);
    EXPECT_EQ(failure_of(set_whole_matrix_command), "");
    EXPECT_EQ(results_made, 1);
    EXPECT_EQ(result_storage[0], 1.0);
}

}  // namespace
