// Every row of the command table has a complete signature: what the
// reference writes, dispatch reads and the sweeps take their forms from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gateway/command_table.h"

namespace {

bool has_text(const char *text) { return text && *text; }

bool takes_a_size(value_kind kind) {
    return kind == value_kind::vector || kind == value_kind::names || kind == value_kind::matrix;
}
bool takes_a_length(value_kind kind) { return kind == value_kind::text || kind == value_kind::file; }

void expect_complete_form(const command_entry &row, const form_spec &form) {
    const std::string where = std::string(row.name) + " with " + std::to_string(argument_count(row, form)) + " arguments";
    EXPECT_NE(form.handler, nullptr) << where;
    std::set<std::string> names;
    for (const argument_spec &a : form.arguments) {
        EXPECT_TRUE(has_text(a.name)) << where;
        EXPECT_TRUE(names.insert(a.name ? a.name : "").second) << where << ": " << a.name << " twice";
        EXPECT_NE(std::string(a.name), "h") << where << ": h names the handle";
        EXPECT_TRUE(has_text(a.meaning)) << where << ", " << a.name;
        EXPECT_EQ(has_text(a.size), takes_a_size(a.kind)) << where << ", " << a.name << ": its size";
        EXPECT_EQ(a.longest > 0, takes_a_length(a.kind)) << where << ", " << a.name << ": its longest";
    }
    for (const result_spec &r : form.results) {
        EXPECT_TRUE(has_text(r.name)) << where;
        EXPECT_TRUE(has_text(r.shape)) << where << ", " << r.name;
        EXPECT_TRUE(has_text(r.meaning)) << where << ", " << r.name;
        EXPECT_NE(r.kind, value_kind::vector) << where << ", " << r.name << ": results have types, not vectors";
    }
    if (form.status_result) {
        EXPECT_FALSE(form.results.size() == 0) << where << ": a status result follows data";
    }
}

TEST(command_table, every_row_has_a_complete_signature) {
    ASSERT_EQ(command_count, 252u);
    for (std::size_t r = 0; r < command_count; ++r) {
        const command_entry &row = command_table[r];
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(has_text(row.name));
        if (row.alias_of) {
            // An alias has nothing of its own: an earlier row, no alias itself, serves it.
            const command_entry &serving = serving_row(row);
            EXPECT_NE(&serving, &row) << "alias of " << row.alias_of << ", which is no row";
            EXPECT_LT(&serving, &row);
            EXPECT_EQ(serving.alias_of, nullptr);
            EXPECT_EQ(row.forms.size(), 0u);
            EXPECT_FALSE(has_text(row.summary));
            continue;
        }
        EXPECT_TRUE(has_text(row.summary));
        EXPECT_TRUE(row.needs_handle == 0 || row.needs_handle == 1);
        EXPECT_NE(row.lp_solve, nullptr);  // "" where the plug-in answers alone
        ASSERT_GT(row.forms.size(), 0u);
        std::set<int> counts;
        for (const form_spec &form : row.forms) {
            expect_complete_form(row, form);
            // Dispatch picks the form by its count: no two forms share one,
            // and a form of any count is the only form.
            EXPECT_TRUE(counts.insert(argument_count(row, form)).second) << "two forms of one count";
            if (form.any_count) {
                EXPECT_EQ(row.forms.size(), 1u);
            }
        }
    }
}

}  // namespace
