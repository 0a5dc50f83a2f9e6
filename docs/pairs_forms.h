// Generated from the command table by `make docs`; do not edit.
// The dense forms whose vector a host holding it sparse passes as the
// nonzeros of a pairs form: {name, argument count after the name (the
// handle included), the vector's place among them (from 0), pairs
// command, what its numbers are}.
{"add_column", 2, 1, "add_columnex", pairs_of_rows},
{"add_columnex", 2, 1, "add_columnex", pairs_of_rows},
{"add_constraint", 4, 1, "add_constraintex", pairs_of_columns},
{"add_constraintex", 4, 1, "add_constraintex", pairs_of_columns},
{"set_column", 3, 2, "set_columnex", pairs_of_rows},
{"set_columnex", 3, 2, "set_columnex", pairs_of_rows},
{"set_row", 3, 2, "set_rowex", pairs_of_columns},
{"set_rowex", 3, 2, "set_rowex", pairs_of_columns},
{"set_obj_fn", 2, 1, "set_obj_fnex", pairs_of_columns},
{"set_obj_fnex", 2, 1, "set_obj_fnex", pairs_of_columns},
{"set_obj", 2, 1, "set_obj_fnex", pairs_of_columns},
{"set_mat", 2, 1, "set_mat", pairs_of_matrix_columns},
{"get_constr_value", 3, 2, "get_constr_value", pairs_of_columns},
