// The script language of kestrix-run: tokens, statements and the parser.
// A statement is one line, or several while a matrix bracket stays open.
#pragma once

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrix_run {

// Where something stands in a script (1-based).
struct position {
    int line = 0;
    int column = 0;
};

// A fault of the script itself: a syntax error, an unknown variable, a bad matrix.
struct script_error : std::runtime_error {
    script_error(position where, const std::string &message)
        : std::runtime_error(message), where(where) {}
    position where;
};

// Script text that cannot be read: a read error, a NUL byte (not a text), a
// line past the longest one taken.
struct script_unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr std::size_t longest_line = std::size_t(1) << 28;

// The next line of input without its line feed; false at the end of the
// text. Throws script_unreadable.
bool read_line(std::istream &input, std::string &line, int line_number);

// Matrices and int() and float() nest at most this deep.
constexpr int deepest_nesting = 256;

struct token {
    enum class kind_t { number, text, name, symbol, line_end } kind;
    std::string spelling;  // the source text; the contents for a text
    double number_value = 0;
    position where;
    bool after_blank = false;  // separates matrix elements where no comma stands
};

struct expression {
    enum class kind_t { number, text, variable, matrix, to_int, to_float } kind = kind_t::number;
    position where;
    double number_value = 0;
    std::string text;                               // a text's contents or a variable's name
    std::vector<std::vector<expression>> rows;      // a matrix, row by row
    std::vector<expression> operand;                // the one operand of int() and float()
};

struct statement {
    position where;
    std::vector<std::string> targets;  // names on the left of '='; none for a bare statement
    bool is_call = false;              // kestrix(...) on the right
    std::vector<expression> arguments;  // of the call
    expression value;                 // the right side when it is not a call
    bool quiet = false;                 // ended by ';'
};

// Cuts script text into tokens, one physical line at a time, and says when a
// statement is complete: at a line end outside every matrix bracket. A closing
// bracket that does not match the open one is an error at once.
class lexer {
public:
    // Adds the tokens of one line (without its line feed); throws script_error.
    void add_line(const std::string &line, int line_number);
    bool statement_complete() const;
    std::vector<token> take_statement();  // the tokens so far, then starts afresh
    position first_open_matrix() const;

private:
    void open_bracket(const token &t);  // throws script_error past deepest_nesting

    std::vector<token> tokens_;
    std::vector<token> open_brackets_;  // '(' and '[' not yet closed, innermost last
    std::vector<bool> nests_value_;     // for each of them: a matrix, or int( or float(
    int open_values_ = 0;               // how many of them nest a value
};

// The statement the tokens of take_statement() spell, none for a blank or
// comment line; throws script_error.
std::optional<statement> parse_statement(const std::vector<token> &tokens);

}  // namespace kestrix_run
