/*
 * Turns the text of a script into statements in three steps. read_line fetches a line, the lexer's
 * add_line cuts it into tokens and gathers them until statement_complete finds no matrix left
 * open, and parse_statement builds a tree from the tokens that take_statement hands over. Input
 * that cannot be read as text throws script_unreadable, while a mistake in the script throws
 * script_error with its line and column. Lexer and parser both keep to deepest_nesting and must
 * count levels alike.
 */
#include "script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kestrix_run {

namespace {

// The cast matters: the cctype functions are undefined for negative values, which a plain char may
// hold.
bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string describe_character(char c) {
    if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
    return code;
}

// Length of the number that starts at line[start]: digits, a fraction, an
// exponent. A letter, digit or point glued to its end makes it malformed.
std::size_t number_length(const std::string &line, std::size_t start, int line_number) {
    auto digits_from = [&](std::size_t i) {
        while (i < line.size() && is_digit(line[i])) ++i;
        return i;
    };
    // For 1.5e-3 this passes 1, then .5, then e-3, and the length is 6. The digits on one side of
    // the point may be missing.
    std::size_t end = digits_from(start);
    if (end < line.size() && line[end] == '.') end = digits_from(end + 1);
    bool malformed = false;
    if (end < line.size() && (line[end] == 'e' || line[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < line.size() && (line[exponent] == '+' || line[exponent] == '-')) ++exponent;
        malformed = exponent == line.size() || !is_digit(line[exponent]);
        end = digits_from(exponent);
    }
    // Everything glued on goes into the message, so 12ab.3 is named whole, and 1.2.3 is not read
    // as the two numbers 1.2 and .3.
    if (malformed || (end < line.size() && (is_name_char(line[end]) || line[end] == '.'))) {
        while (end < line.size() && (is_name_char(line[end]) || line[end] == '.')) ++end;
        throw script_error({line_number, static_cast<int>(start) + 1},
                           "malformed number '" + line.substr(start, end - start) + "'");
    }
    return end - start;
}

}  // namespace

// ---- reading lines

bool read_line(std::istream &input, std::string &line, int line_number) {
    line.clear();
    if (!input.good()) return false;
    // Reads the buffer directly, since the stream's own functions by default only set badbit when
    // the buffer throws, which would hide the cause.
    std::streambuf *text = input.rdbuf();
    for (;;) {
        int c;
        errno = 0;
        try {
            c = text->sbumpc();  // a file's read error throws here
        } catch (const std::exception &) {
            input.setstate(std::ios::badbit);
            throw script_unreadable(errno ? std::strerror(errno) : "read error");
        }
        if (c == std::char_traits<char>::eof()) {
            input.setstate(std::ios::eofbit);
            // A last line without a newline still counts; the next call then finds the stream no
            // longer good and answers false.
            return !line.empty();
        }
        if (c == '\n') return true;
        if (c == '\0')
            throw script_unreadable("not a text: a NUL byte on line " + std::to_string(line_number));
        // Checked before the character is added, so a line of exactly longest_line characters
        // passes and a longer one stops growing here.
        if (line.size() == longest_line)
            throw script_unreadable("line " + std::to_string(line_number) + " is longer than " +
                                    std::to_string(longest_line) + " characters");
        line.push_back(static_cast<char>(c));
    }
}

// ---- lexer

void lexer::add_line(const std::string &line, int line_number) {
    bool blank = true;  // a new line separates like a blank
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        position where{line_number, static_cast<int>(i) + 1};
        if (c == ' ' || c == '\t' || c == '\r') {
            blank = true;
            ++i;
            continue;
        }
        // A '#' inside a text does not come here, as the text branch below takes it.
        if (c == '#') break;
        token t{token::kind_t::symbol, std::string(1, c), 0, where, blank};
        if (is_digit(c) || (c == '.' && i + 1 < line.size() && is_digit(line[i + 1]))) {
            std::size_t length = number_length(line, i, line_number);
            t.kind = token::kind_t::number;
            t.spelling = line.substr(i, length);
            t.number_value = std::strtod(t.spelling.c_str(), nullptr);
            i += length;
        } else if (is_name_start(c)) {
            std::size_t end = i;
            while (end < line.size() && is_name_char(line[end])) ++end;
            t.kind = token::kind_t::name;
            t.spelling = line.substr(i, end - i);
            i = end;
        } else if (c == '\'' || c == '"') {
            // A quote doubled inside the text stands for itself.
            t.kind = token::kind_t::text;
            t.spelling.clear();
            std::size_t j = i + 1;
            for (;; ++j) {
                if (j >= line.size()) throw script_error(where, "text is not closed on its line");
                if (line[j] != c) {
                    t.spelling += line[j];
                } else if (j + 1 < line.size() && line[j + 1] == c) {
                    t.spelling += c;
                    ++j;
                } else {
                    break;
                }
            }
            i = j + 1;
        } else if (std::strchr("[](),;=-", c)) {
            if (c == '[' || c == '(') open_bracket(t);
            if (c == ']' || c == ')') {
                char opening = c == ']' ? '[' : '(';
                // A closing bracket must match the innermost open one, so '([)' fails at the ')'.
                if (open_brackets_.empty() || open_brackets_.back().spelling[0] != opening)
                    throw script_error(where, std::string("unexpected '") + c + "'");
                if (nests_value_.back()) --open_values_;
                open_brackets_.pop_back();
                nests_value_.pop_back();
            }
            ++i;
        } else {
            throw script_error(where, "unexpected character " + describe_character(c));
        }
        tokens_.push_back(t);
        blank = false;
    }
    // The line end is a token because it separates rows inside a matrix; its column is one past
    // the last character.
    tokens_.push_back({token::kind_t::line_end, "", 0, {line_number, static_cast<int>(line.size()) + 1}, blank});
}

// The parser's limit, applied as the text comes: a line of ten million '['
// would otherwise become ten million tokens before the parser saw it. A
// matrix nests a value, and so does the '(' of int() and float(), counted
// where the name stands, as the parser counts it.
void lexer::open_bracket(const token &t) {
    // The name before '(' is still the last of tokens_, as add_line pushes the bracket only after
    // this call. So 'int(' counts as a level while the '(' of a kestrix call does not.
    bool conversion = t.spelling == "(" && !tokens_.empty() && tokens_.back().kind == token::kind_t::name &&
                      (tokens_.back().spelling == "int" || tokens_.back().spelling == "float");
    bool nests_value = t.spelling == "[" || conversion;
    if (nests_value && ++open_values_ > deepest_nesting)
        throw script_error(conversion ? tokens_.back().where : t.where,
                           "values nest more than " + std::to_string(deepest_nesting) + " deep");
    // The two stacks grow and shrink together: nests_value_ remembers for each open bracket
    // whether closing it lowers open_values_.
    open_brackets_.push_back(t);
    nests_value_.push_back(nests_value);
}

// Only an open '[' carries a statement on to the next line; an open '(' does not, and the parser
// then reports it.
bool lexer::statement_complete() const { return first_open_matrix().line == 0; }

position lexer::first_open_matrix() const {
    for (const token &t : open_brackets_)
        if (t.spelling == "[") return t.where;
    return {};
}

// Swapping leaves tokens_ empty, and the bracket state is cleared with it, so the next statement
// starts from nothing even after one that was cut off.
std::vector<token> lexer::take_statement() {
    std::vector<token> statement_tokens;
    statement_tokens.swap(tokens_);
    open_brackets_.clear();
    nests_value_.clear();
    open_values_ = 0;
    return statement_tokens;
}

// ---- parser

namespace {

// The kind is tested first, since a text such as ';' is spelled like the symbol.
bool is_symbol(const token &t, char c) { return t.kind == token::kind_t::symbol && t.spelling[0] == c; }

// The words to which parse_name gives a meaning of their own; a variable so called could be set
// but never read.
bool is_reserved(const std::string &name) {
    for (const char *word : {"kestrix", "int", "float", "inf", "Inf", "nan", "NaN"})
        if (name == word) return true;
    return false;
}

expression node(expression::kind_t kind, position where) {
    expression e;
    e.kind = kind;
    e.where = where;
    return e;
}

std::string describe(const token &t) {
    switch (t.kind) {
        case token::kind_t::line_end: return "end of line";
        case token::kind_t::text: return "a text";
        default: return "'" + t.spelling + "'";
    }
}

// Reads one statement by recursive descent, with pos_ as its only cursor. It holds a reference to
// the tokens, which must not be empty and must outlive it.
class parser {
public:
    explicit parser(const std::vector<token> &tokens) : tokens_(tokens) {}

    // The order is fixed: targets, then a call or a value, then at most one ';', then the line
    // end. So 'x = 1; y = 2' fails at the y.
    statement parse() {
        statement s;
        s.where = peek().where;
        parse_targets(s);
        if (peek().kind == token::kind_t::name && peek().spelling == "kestrix") {
            parse_call(s);
        } else {
            if (s.targets.size() > 1)
                throw script_error(peek().where, "several names need a kestrix call on the right");
            s.value = parse_expression();
        }
        if (is_symbol(peek(), ';')) {
            s.quiet = true;
            next();
        }
        if (peek().kind != token::kind_t::line_end)
            throw script_error(peek().where, "one statement a line: unexpected " + describe(peek()));
        return s;
    }

private:
    // Past the end this answers the last token again, so looking ahead needs no check of its own.
    const token &peek(std::size_t ahead = 0) const {
        std::size_t k = pos_ + ahead;
        return tokens_[k < tokens_.size() ? k : tokens_.size() - 1];
    }
    const token &next() {
        const token &t = peek();
        if (pos_ < tokens_.size() - 1) ++pos_;
        return t;
    }
    void expect(char c) {
        if (!is_symbol(peek(), c))
            throw script_error(peek().where,
                               std::string("expected '") + c + "', not " + describe(peek()));
        next();
    }

    // 'name =' or '[a, b ...] =' ahead: read the names; otherwise read nothing.
    void parse_targets(statement &s) {
        if (peek().kind == token::kind_t::name && is_symbol(peek(1), '=')) {
            s.targets.push_back(target_name(next()));
            next();
            return;
        }
        if (!is_symbol(peek(), '[')) return;
        // Looks for the matching ']' without moving pos_, because '[a b]' alone is a matrix and
        // only an '=' after it makes it a list of names.
        std::size_t close = pos_;
        for (int depth = 0; close < tokens_.size(); ++close) {
            if (is_symbol(tokens_[close], '[')) ++depth;
            if (is_symbol(tokens_[close], ']') && --depth == 0) break;
        }
        if (close + 1 >= tokens_.size() || !is_symbol(tokens_[close + 1], '=')) return;
        next();
        while (!is_symbol(peek(), ']')) {
            // One comma may stand between two names, so both '[a b]' and '[a, b]' pass while '[a,,
            // b]' and '[a,]' fail.
            if (!s.targets.empty() && is_symbol(peek(), ',')) next();
            if (peek().kind != token::kind_t::name)
                throw script_error(peek().where, "expected a name on the left of '=', not " +
                                                     describe(peek()));
            s.targets.push_back(target_name(next()));
        }
        if (s.targets.empty()) throw script_error(peek().where, "expected a name on the left of '='");
        next();
        next();
    }

    static std::string target_name(const token &t) {
        if (is_reserved(t.spelling))
            throw script_error(t.where, "'" + t.spelling + "' cannot be assigned");
        return t.spelling;
    }

    void parse_call(statement &s) {
        s.is_call = true;
        next();
        expect('(');
        if (!is_symbol(peek(), ')')) {
            s.arguments.push_back(parse_expression());
            while (is_symbol(peek(), ',')) {
                next();
                s.arguments.push_back(parse_expression());
            }
        }
        expect(')');
    }

    // Counts the matrices and conversions open around the value being parsed.
    struct nesting {
        // Each level is a recursive call, so the limit also bounds the stack. A throw here leaves
        // depth_ raised, as the destructor does not run, but the parser is given up with it.
        explicit nesting(parser &p, position where) : p_(p) {
            if (++p_.depth_ > deepest_nesting)
                throw script_error(where, "values nest more than " + std::to_string(deepest_nesting) +
                                              " deep");
        }
        ~nesting() { --p_.depth_; }
        parser &p_;
    };

    expression parse_expression() {
        const token &t = next();
        expression e = node(expression::kind_t::number, t.where);
        switch (t.kind) {
            case token::kind_t::number:
                e.number_value = t.number_value;
                return e;
            case token::kind_t::text:
                e.kind = expression::kind_t::text;
                e.text = t.spelling;
                return e;
            case token::kind_t::name:
                return parse_name(t);
            case token::kind_t::symbol:
                if (t.spelling == "-") return parse_negative(t);
                if (t.spelling == "[") return parse_matrix(t);
                break;
            case token::kind_t::line_end:
                break;
        }
        throw script_error(t.where, "expected a value, not " + describe(t));
    }

    expression parse_name(const token &t) {
        expression e = node(expression::kind_t::number, t.where);
        const std::string &name = t.spelling;
        if (name == "inf" || name == "Inf") {
            e.number_value = std::numeric_limits<double>::infinity();
        } else if (name == "nan" || name == "NaN") {
            e.number_value = std::numeric_limits<double>::quiet_NaN();
        } else if (name == "int" || name == "float") {
            nesting level(*this, t.where);
            e.kind = name == "int" ? expression::kind_t::to_int : expression::kind_t::to_float;
            expect('(');
            e.operand.push_back(parse_expression());
            expect(')');
        } else if (name == "kestrix") {
            // This catches a call inside another value, such as int(kestrix('x')); parse takes the
            // ones allowed before coming here.
            throw script_error(t.where, "a kestrix call stands alone on the right of '='");
        } else {
            e.kind = expression::kind_t::variable;
            e.text = name;
        }
        return e;
    }

    // No arithmetic: '-' is the sign of the number right after it.
    expression parse_negative(const token &minus) {
        const token &t = peek();
        bool is_number = t.kind == token::kind_t::number ||
                         (t.kind == token::kind_t::name && (t.spelling == "inf" || t.spelling == "Inf"));
        // In '[1 -2]' the sign touches its number and the row has two elements; '[1 - 2]' fails
        // here because of the blank after the '-'.
        if (!is_number || t.after_blank)
            throw script_error(minus.where, "'-' stands only right before a number");
        expression e = parse_expression();
        e.where = minus.where;
        e.number_value = -e.number_value;
        return e;
    }

    // Elements apart by commas or blanks, rows by ';' or line ends; empty rows vanish.
    expression parse_matrix(const token &open) {
        nesting level(*this, open.where);
        expression e = node(expression::kind_t::matrix, open.where);
        std::vector<expression> row;
        for (;;) {
            const token &t = peek();
            // The last token of a statement is the line end behind its last line, so standing on
            // it means that no ']' came.
            if (pos_ == tokens_.size() - 1)
                throw script_error(open.where, "'[' is not closed");
            if (is_symbol(t, ']') || is_symbol(t, ';') || t.kind == token::kind_t::line_end) {
                next();
                // A line end right after a ';' adds no row: '[1 2;' followed by '3 4]' on the next
                // line has two rows.
                if (!row.empty()) e.rows.push_back(std::move(row));
                row.clear();
                if (is_symbol(t, ']')) return e;
                continue;
            }
            // From a row's second element on, a comma or a blank must come before it; '[1-2]' has
            // neither before the '-' and fails.
            if (!row.empty()) {
                if (is_symbol(t, ','))
                    next();
                else if (!t.after_blank)
                    throw script_error(t.where, "expected ',', ';' or ']', not " + describe(t));
            }
            row.push_back(parse_expression());
        }
    }

    const std::vector<token> &tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

// Blank and comment lines give only line ends and so no statement. This also keeps an empty list
// from the parser, which relies on there being a last token.
std::optional<statement> parse_statement(const std::vector<token> &tokens) {
    if (tokens.empty() || (tokens.size() == 1 && tokens[0].kind == token::kind_t::line_end))
        return std::nullopt;
    for (const token &t : tokens)
        if (t.kind != token::kind_t::line_end) return parser(tokens).parse();
    return std::nullopt;
}

}  // namespace kestrix_run
