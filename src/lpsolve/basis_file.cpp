// Basis files: lp_solve 5.5.2.5's read_basis looks the rows and columns of a
// basis file up by name, and for a model without names it cannot find the
// default names (C1, R2) its own write_basis wrote, and refuses the file.
// The file is read into a copy of the model whose every row and column
// carries its name, the default ones written out; the basis read there is
// set on the model, which keeps its names as they were.
#include "basis_file.h"

#include <string>
#include <vector>

#include "lp_solve_compat.h"

namespace {

constexpr std::size_t info_capacity = 65536;

// Gives every row and column the name lp_solve answers for it, so that
// read_basis finds the default names too.
void name_everything(lprec *lp) {
    for (int row = 1; row <= get_Nrows(lp); ++row) {
        std::string name = get_row_name(lp, row);
        set_row_name(lp, row, &name[0]);
    }
    for (int column = 1; column <= get_Ncolumns(lp); ++column) {
        std::string name = get_col_name(lp, column);
        set_col_name(lp, column, &name[0]);
    }
}

}  // namespace

MYBOOL read_basis_file(lprec *lp, char *file_name, std::pmr::string &info) {
    // read_basis copies the rest of the NAME line into info, unchecked; it
    // reads a line into a buffer of about 8 KiB (a NAME line of 100000
    // characters left 8175 in info), which this holds eight times over.
    std::pmr::vector<char> line(info_capacity, '\0', info.get_allocator().resource());
    lprec *named = checked_copy_lp(lp);
    if (!named) return FALSE;
    name_everything(named);
    MYBOOL read = read_basis(named, file_name, line.data());
    if (read) {
        std::vector<int> basis(1 + get_Nrows(lp) + get_Ncolumns(lp));
        get_basis(named, basis.data(), TRUE);
        read = set_basis(lp, basis.data(), TRUE);
    }
    delete_lp(named);
    info = line.data();
    return read;
}
