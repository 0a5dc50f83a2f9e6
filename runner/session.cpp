/*
 * Reads script text line by line into a lexer and runs each statement as soon as its tokens are
 * complete. A statement is tried as a help request first, then parsed, and ends either as a call
 * to the host or as a value computed here. Both kinds store their results in one map of variables,
 * which later statements read. Failures travel as exceptions or as false up to the run loop, which
 * stops a script and lets interactive input go on. Messages go to stderr, after stdout is flushed.
 */
#include "session.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <new>
#include <stdexcept>

#include "closest_name.h"
#include "display.h"
#include "help.h"
#include "interrupts.h"

namespace kestrix_run {

using kestrix_host::call_result;
using kestrix_host::value;

namespace {

constexpr char prompt[] = ">> ";
constexpr char continuation_prompt[] = ".. ";

// Rounds a double to float as the hardware does, without the undefined
// behaviour of a cast out of float's range: halfway past FLT_MAX is infinity.
float to_float(double number) {
    // This is 2^128 - 2^103, midway between FLT_MAX (2^128 - 2^104) and 2^128. A number between
    // FLT_MAX and this limit rounds back to FLT_MAX. NaN fails both comparisons and reaches the
    // cast, which is defined for it.
    const double float_limit = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (std::fabs(number) >= float_limit) return number < 0 ? -INFINITY : INFINITY;
    if (std::fabs(number) > FLT_MAX) return number < 0 ? -FLT_MAX : FLT_MAX;
    return static_cast<float>(number);
}

// Numeric elements of one type stay of that type; mixed ones become doubles.
int common_type(int a, int b) { return a == b ? a : VT_DOUBLE; }

// Only one of the two buffers is read: characters for VT_CHAR, numbers for the rest. The narrowing
// to int32 or float loses nothing for concatenate, because it passes those types only when every
// element had that type already.
value make_value(int rows, int cols, int type, const std::vector<double> &numbers,
                 const std::string &characters) {
    switch (type) {
        case VT_CHAR: return value::chars(rows, cols, characters);
        case VT_INT: return value::int32s(rows, cols, std::vector<int32_t>(numbers.begin(), numbers.end()));
        case VT_FLOAT: return value::floats(rows, cols, std::vector<float>(numbers.begin(), numbers.end()));
    }
    return value::reals(rows, cols, numbers);
}

}  // namespace

session::session(kestrix_host::core &host, std::string source)
    : host_(host), source_(std::move(source)) {
    // The constants are ordinary entries of the map, stored as doubles, so a script can assign
    // over them.
    for (std::size_t k = 0; k < lp_solve_constant_count; ++k)
        variables_[lp_solve_constants[k].name] = value(static_cast<double>(lp_solve_constants[k].value));
}

int session::run(std::istream &input, bool interactive) {
    lexer lex;
    std::string line;
    if (interactive) catch_interrupts();
    for (int line_number = 1;; ++line_number) {
        bool interrupted = false;
        if (interactive) {
            std::fputs(lex.statement_complete() ? prompt : continuation_prompt, stdout);
            std::fflush(stdout);
            interrupted = !wait_for_input();
        }
        bool at_end = false;
        try {
            // After an interrupt no line is read and line still holds the previous text, so the
            // interrupted branch below must continue before add_line sees it.
            if (!interrupted) at_end = !read_line(input, line, line_number);
        } catch (const script_unreadable &e) {
            std::fflush(stdout);
            std::fprintf(stderr, "kestrix-run: cannot read %s: %s\n", source_.c_str(), e.what());
            return cannot_read;
        }
        if (at_end) {
            // An interrupt can show up as an end of input. If one is pending, the end state of
            // both the stream and stdin is cleared and the prompt returns; a script, or an end
            // without an interrupt, leaves the loop.
            if (!interactive || !take_interrupt()) break;
            input.clear();
            std::clearerr(stdin);
            interrupted = true;
        }
        if (interrupted) {
            // Ctrl-C at the prompt: the line, and the statement it continues, are dropped.
            lex.take_statement();
            std::fputs("\n", stdout);
            --line_number;
            continue;
        }
        bool succeeded = true;
        try {
            lex.add_line(line, line_number);
            // run_tokens reports script errors itself, so the script_error handler below gets
            // those of the lexer. Running out of memory while a statement runs does arrive here.
            if (lex.statement_complete()) succeeded = run_tokens(lex.take_statement());
        } catch (const script_error &e) {
            report(e.where, std::string("syntax error: ") + e.what());
            // Without this the tokens and open brackets of the failed statement would run on into
            // the next interactive line.
            lex.take_statement();
            succeeded = false;
        } catch (const std::bad_alloc &) {
            report({line_number, 0}, "out of memory");
            lex.take_statement();
            succeeded = false;
        } catch (const std::length_error &) {
            // Standard containers throw length_error instead of bad_alloc when the size asked for
            // is beyond their maximum, as a huge matrix can cause.
            report({line_number, 0}, "out of memory");
            lex.take_statement();
            succeeded = false;
        }
        if (!succeeded && !interactive) return 1;
    }
    if (interactive) std::fputs("\n", stdout);
    if (!lex.statement_complete()) {
        report(lex.first_open_matrix(), "syntax error: '[' is not closed");
        return interactive ? 0 : 1;
    }
    return 0;
}

bool session::run_tokens(const std::vector<token> &tokens) {
    // Help is recognised from the raw tokens, before parsing, so its words need not form a valid
    // statement.
    if (std::optional<std::string> topic = help_topic(tokens)) {
        std::optional<std::string> text = help_text(*topic);
        if (!text) {
            report(tokens[0].where, "help: no command, group or constants named '" + *topic + "'");
            suggest(closest_topic(*topic));
            return false;
        }
        std::fputs(text->c_str(), stdout);
        return true;
    }
    std::optional<statement> s;
    try {
        s = parse_statement(tokens);
    } catch (const script_error &e) {
        report(e.where, std::string("syntax error: ") + e.what());
        return false;
    }
    if (!s) return true;
    try {
        // Script errors from here on concern values, such as an unknown variable, so they are
        // reported without the "syntax error" prefix.
        if (s->is_call) return run_call(*s);
        run_statement(*s);
    } catch (const script_error &e) {
        report(e.where, e.what());
        return false;
    }
    return true;
}

void session::run_statement(const statement &s) {
    value v = evaluate(s.value);
    if (!s.targets.empty()) {
        assign(s.targets[0], v, s.quiet);
    } else if (s.value.kind == expression::kind_t::variable) {
        // A bare variable is shown under its own name and leaves ans alone; other bare values,
        // such as [1 2], replace ans.
        if (!s.quiet) std::fputs(show_value(s.value.text, v).c_str(), stdout);
    } else {
        assign("ans", v, s.quiet);
    }
}

// The arguments go to the entry as they are, the command name included; as
// many results are asked for as names stand on the left.
bool session::run_call(const statement &s) {
    std::vector<value> arguments;
    for (const expression &e : s.arguments) arguments.push_back(evaluate(e));
    std::fflush(stdout);  // what the script showed comes before what lp_solve writes
    call_result r = host_.call(arguments, static_cast<int>(s.targets.size()));
    // Asked before the result is looked at: an interrupted call counts as failed and its results
    // are dropped, even if it answered normally.
    if (take_interrupt()) {
        report({s.where.line, 0}, "interrupted");
        return false;
    }
    if (!r.ok()) {
        report({s.where.line, 0}, r.error_name + ": " + r.error);
        suggest(closest_command(kestrix_host::unknown_command(r.error)));
        return false;
    }
    if (s.targets.empty()) {
        if (r[0].created()) assign("ans", r[0], s.quiet);
        return true;
    }
    // All results are checked before the first is assigned, so a missing one leaves every variable
    // as it was.
    for (std::size_t k = 0; k < s.targets.size(); ++k)
        if (!r[k].created()) {
            report({s.where.line, 0}, "kestrix created no value for '" + s.targets[k] + "'");
            return false;
        }
    for (std::size_t k = 0; k < s.targets.size(); ++k) assign(s.targets[k], r[k], s.quiet);
    return true;
}

// The reference points into the map, whose entries do not move. concatenate keeps such addresses
// while it evaluates further elements, which is sound because evaluation never assigns a variable.
const value &session::variable(const expression &e) const {
    auto found = variables_.find(e.text);
    if (found == variables_.end()) throw script_error(e.where, "unknown variable '" + e.text + "'");
    return found->second;
}

value session::evaluate(const expression &e) {
    switch (e.kind) {
        case expression::kind_t::number: return value(e.number_value);
        case expression::kind_t::text: return value(e.text);
        case expression::kind_t::variable: return variable(e);
        case expression::kind_t::matrix: return concatenate(e);
        case expression::kind_t::to_int:
        case expression::kind_t::to_float: return convert(e);
    }
    throw script_error(e.where, "unknown expression");
}

// Elements side by side need as many rows, rows of elements as many columns;
// empty elements drop out. Variables are used where they stand, not copied.
value session::concatenate(const expression &matrix) {
    std::vector<std::vector<const value *>> grid;
    std::vector<std::vector<position>> places;
    // A deque, because grid holds pointers to these values: appending to it leaves existing
    // elements in place, where a vector could move them.
    std::deque<value> computed;
    int type = 0;
    const value *first_empty = nullptr;
    for (const std::vector<expression> &row : matrix.rows) {
        grid.emplace_back();
        places.emplace_back();
        for (const expression &e : row) {
            const value *v = e.kind == expression::kind_t::variable ? &variable(e) : &computed.emplace_back(evaluate(e));
            // Empty elements are skipped before the type check, so they influence neither the type
            // nor the shape of the result.
            if (v->size() == 0) {
                if (!first_empty) first_empty = v;
                continue;
            }
            if (type && (type == VT_CHAR) != (v->type() == VT_CHAR))
                throw script_error(e.where, "a matrix cannot mix texts and numbers");
            // The type builds up from left to right: int32 with int32 stays int32, int32 with
            // float becomes double, and double stays double whatever follows.
            type = type ? common_type(type, v->type()) : v->type();
            grid.back().push_back(v);
            places.back().push_back(e.where);
        }
        // Rows without any nonempty element are removed, so grid[i][0] and row[0] below exist.
        // places shrinks along with grid to keep the indexes matching.
        if (grid.back().empty()) {
            grid.pop_back();
            places.pop_back();
        }
    }
    // With nothing but empty elements the first of them is the answer, type and shape included; a
    // matrix without elements is 0 x 0.
    if (grid.empty()) return first_empty ? *first_empty : value::empty(0, 0);

    // A host value has at most INT32_MAX rows and columns.
    auto fits = [&](int64_t count, position where, const char *what) {
        if (count > INT32_MAX)
            throw script_error(where, std::string("a matrix has at most 2147483647 ") + what);
    };
    // The sums are 64-bit and checked after each addition, so they cannot overflow before fits
    // refuses them.
    int64_t total_rows = 0, total_cols = 0;
    for (std::size_t i = 0; i < grid.size(); ++i) {
        int64_t width = 0;
        for (std::size_t j = 0; j < grid[i].size(); ++j) {
            if (grid[i][j]->rows() != grid[i][0]->rows())
                throw script_error(places[i][j], "elements side by side differ in rows: " +
                                                     std::to_string(grid[i][0]->rows()) + " and " +
                                                     std::to_string(grid[i][j]->rows()));
            width += grid[i][j]->cols();
            fits(width, places[i][j], "columns");
        }
        if (i > 0 && width != total_cols)
            throw script_error(places[i][0], "rows of a matrix differ in width: " +
                                                 std::to_string(total_cols) + " and " +
                                                 std::to_string(width) + " columns");
        total_cols = width;
        total_rows += grid[i][0]->rows();
        fits(total_rows, places[i][0], "rows");
    }

    std::size_t count = static_cast<std::size_t>(total_rows) * static_cast<std::size_t>(total_cols);
    std::vector<double> numbers(type == VT_CHAR ? 0 : count);
    std::string characters(type == VT_CHAR ? count : 0, ' ');
    std::size_t top = 0;
    for (const std::vector<const value *> &row : grid) {
        std::size_t left = 0;
        for (const value *block : row) {
            std::string text = type == VT_CHAR ? block->text() : std::string();
            for (int j = 0; j < block->cols(); ++j)
                for (int i = 0; i < block->rows(); ++i) {
                    std::size_t from = i + static_cast<std::size_t>(j) * block->rows();
                    // Both sides are stored column by column. For [a; b] with a 1 x 2 and b 2 x 2,
                    // total_rows is 3 and top is 1 for b; its last element (i = 1, j = 1) goes
                    // from index 3 to 1 + 1 + 1 * 3 = 5, the last of six.
                    std::size_t to = top + i + (left + j) * static_cast<std::size_t>(total_rows);
                    if (type == VT_CHAR)
                        characters[to] = text[from];
                    else
                        numbers[to] = block->at(from);
                }
            left += block->cols();
        }
        top += row[0]->rows();
    }
    return make_value(static_cast<int>(total_rows), static_cast<int>(total_cols), type, numbers, characters);
}

value session::convert(const expression &e) {
    const char *name = e.kind == expression::kind_t::to_int ? "int" : "float";
    value v = evaluate(e.operand[0]);
    if (v.type() == VT_CHAR) throw script_error(e.where, std::string(name) + "() takes numbers, not a text");
    // Every number passes through double, whatever its type. An empty numeric operand skips the
    // loops and gives an empty value of the same shape in the new type.
    std::vector<double> numbers = v.reals();
    if (e.kind == expression::kind_t::to_float) {
        std::vector<float> floats;
        for (double number : numbers) floats.push_back(to_float(number));
        return value::floats(v.rows(), v.cols(), floats);
    }
    std::vector<int32_t> integers;
    for (double number : numbers) {
        double whole = std::trunc(number);
        // The range is tested after truncation, so 2147483647.5 passes as 2147483647 and -2.9
        // becomes -2. The condition is written as a negation so that NaN, which fails both
        // comparisons, is refused before the cast.
        if (!(whole >= INT32_MIN && whole <= INT32_MAX))
            throw script_error(e.where, "int() takes numbers in the int32 range, not " +
                                            show_number(number, VT_DOUBLE));
        integers.push_back(static_cast<int32_t>(whole));
    }
    return value::int32s(v.rows(), v.cols(), integers);
}

void session::assign(const std::string &name, const value &v, bool quiet) {
    variables_[name] = v;
    if (!quiet) std::fputs(show_value(name, v).c_str(), stdout);
}

void session::suggest(const std::string &name) {
    if (!name.empty()) std::fprintf(stderr, "did you mean %s?\n", name.c_str());
}

void session::report(position where, const std::string &message) {
    // Flushing first keeps the script's output ahead of the message when both streams go to the
    // same place.
    std::fflush(stdout);
    // Columns count from 1, so 0 marks a fault known only by its line: FILE:3:7 with a column,
    // FILE:3 without.
    if (where.column > 0)
        std::fprintf(stderr, "%s:%d:%d: %s\n", source_.c_str(), where.line, where.column, message.c_str());
    else
        std::fprintf(stderr, "%s:%d: %s\n", source_.c_str(), where.line, message.c_str());
}

}  // namespace kestrix_run
