/*
 * Renders a named value as display text, choosing quoted text, a shape for empties, a single line
 * for one number, or a right-aligned grid. Scalars and grid cells share the same number
 * formatting. Each finished display ends with a newline.
 */
#include "display.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace kestrix_run {

using kestrix_host::value;

namespace {

std::string quoted(const std::string &text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        // Doubles embedded quotes, so it's becomes 'it''s'.
        if (c == '\'') out += c;
    }
    return out + "'";
}

std::string shape(const value &v) {
    std::string text = "[](" + std::to_string(v.rows()) + "x" + std::to_string(v.cols());
    return text + (v.type() == VT_CHAR ? " char)" : ")");
}

}  // namespace

std::string show_number(double number, int type) {
    // Handled before snprintf, whose spelling of NaN and infinity varies by platform.
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number < 0 ? "-Inf" : "Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", type == VT_FLOAT ? 8 : 15, number);
    return text;
}

std::string show_value(const std::string &name, const value &v) {
    std::string header = name;
    if (v.type() == VT_INT) header += " (int)";
    if (v.type() == VT_FLOAT) header += " (float)";
    header += " =";
    // Must precede the size test: a 1x0 char prints as '' rather than as a shape.
    if (v.type() == VT_CHAR && v.rows() == 1) return header + " " + quoted(v.text()) + "\n";
    if (v.size() == 0) return header + " " + shape(v) + "\n";

    if (v.type() == VT_CHAR) {
        std::vector<std::string> rows = v.text_rows();
        std::string out = header + "\n";
        for (const std::string &row : rows) out += "   " + quoted(row) + "\n";
        return out;
    }

    std::vector<std::string> cells;
    std::size_t width = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        cells.push_back(show_number(v.at(i), v.type()));
        // The widest cell sets the width for every column, keeping the padding subtraction below
        // from underflowing.
        if (cells.back().size() > width) width = cells.back().size();
    }
    if (cells.size() == 1) return header + " " + cells[0] + "\n";
    std::string out = header + "\n";
    for (int i = 0; i < v.rows(); ++i) {
        out += "  ";
        for (int j = 0; j < v.cols(); ++j) {
            // Cells are column-major: in a 2x3 value, row 1, column 2 is cell 1 + 2*2 = 5.
            const std::string &cell = cells[i + static_cast<std::size_t>(j) * v.rows()];
            out.append(width - cell.size() + (j == 0 ? 1 : 2), ' ');
            out += cell;
        }
        out += "\n";
    }
    return out;
}

}  // namespace kestrix_run
