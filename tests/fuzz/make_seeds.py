#!/usr/bin/env python3
"""Writes the fuzzer's seed inputs into a folder: call sequences like the
test suite's, encoded in the byte format the fuzz target decodes. With
--check, says whether the folder holds them as written (it may hold more,
such as inputs kept from findings) and fails when it does not.

The checked-in corpus is tests/fuzz/corpus: after changing a seed here, run
tests/fuzz/make_seeds.py tests/fuzz/corpus."""
import json
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
# The target picks from the commands of the reference, in the table's order,
# then from a few names that are not commands.
commands = json.load(open(os.path.join(here, '..', '..', 'docs', 'commands.json')))['commands']
names = [c['name'] for c in commands] + ['', 'READ_LP', 'kestrix', 'get_Nrows ', 'x']
numbers = [0, 1, 2, 3, -1, 4, 0.5, 2.9, -0.0, 1e30, -1e30, 1e300, 'nan', 'inf', '-inf', 256, 257, 1e10, -2.5, 99]


def handle(h): return [0, h]
def small(v): return [1, v + 2]
def number(x): return [2, numbers.index(x)]
def vector(elements, row=True):
    out = [3, len(elements)]
    for e in elements:
        out += [1, e + 2]  # a small whole number, -2..4
    return out + [1 if row else 0]
def text(i): return [5, i]
def names3(): return [6, 1]


def call(name, *args, results=1):
    out = [names.index(name), len(args)]
    for a in args:
        out += a
    return out + [1, results]


# A call of one of the command's forms (the one that takes as many
# arguments), each argument of its kind.
def form_handle(h): return [h]
def form_small(v): return [0, v + 2]
def form_vector(elements): return vector(elements)[1:]
def form_call(name, *args, results=1):
    forms = commands[names.index(name)]['forms']
    form = [len(f['arguments']) for f in forms].index(len(args))
    out = [names.index(name), 8, form]
    for a in args:
        out += a
    return out + [1, results]


def model(rows, cols): return [rows, cols, 0, 0]


seeds = {
    'production_lp': model(0, 2) + call('set_obj_fn', handle(0), vector([3, 4]))
    + call('set_maxim', handle(0)) + call('add_constraint', handle(0), vector([1, 0]), small(1), small(4))
    + call('add_constraint', handle(0), vector([3, 2]), small(1), number(99))
    + call('solve', handle(0)) + call('get_solution', handle(0), results=4),
    'mip': model(0, 3) + call('add_constraint', handle(0), vector([1, 1, 1]), small(1), small(3))
    + call('set_int', handle(0), vector([1, 0, 1])) + call('set_col_name', handle(0), names3())
    + call('solve', handle(0)) + call('get_variables', handle(0), results=2),
    'queries': model(2, 3) + call('get_mat', handle(0), results=2) + call('get_row', handle(0), small(1))
    + call('get_col_name', handle(0)) + call('get_rh', handle(0)) + call('get_basis', handle(0), small(1)),
    'files': model(1, 2) + call('write_lp', handle(0), text(7)) + call('read_lp', text(7))
    + call('write_mps', handle(1), text(8)) + call('read_mps', text(8), small(1)),
    'settings': model(0, 0) + call('set_epsel', handle(0), number(0.5)) + call('get_epsel', handle(0))
    + call('set_mip_gap', handle(0), small(1), number(2.9)) + call('is_presolve', handle(0), small(4)),
    'sparse_forms': model(2, 3) + call('add_constraintex', handle(0), vector([1, 2]), vector([3, 1]), small(1), small(3))
    + call('set_rowex', handle(0), small(0), vector([2]), vector([2]))
    + call('add_columnex', handle(0), vector([4, 1]), vector([0, 2]))
    + call('set_columnex', handle(0), small(1), vector([1, 1]), vector([1, 1]))
    + call('set_obj_fnex', handle(0), vector([]), vector([])) + call('solve', handle(0))
    + call('is_feasible', handle(0), vector([1, 0, 0, 1, 0, 0, 0])),
    'whole_names': model(1, 1) + call('write_lp', handle(0), text(10)) + call('read_lp', text(11))
    + call('set_XLI', handle(0), text(6)) + call('write_XLI', handle(0), text(9), text(6)),
    'forms': model(1, 2) + form_call('add_constraint', form_handle(0), form_vector([1, 1]), form_small(1), form_small(3))
    + form_call('set_int', form_handle(0), form_small(1), form_small(1))
    + form_call('set_upbo', form_handle(0), form_vector([4, 2]))
    + form_call('solve', form_handle(0)) + form_call('get_row', form_handle(0), form_small(1), results=2),
    'bfp_after_solve': model(0, 2) + call('set_obj_fn', handle(0), vector([3, 4]))
    + call('add_constraint', handle(0), vector([1, 1]), small(1), small(4)) + call('solve', handle(0))
    + call('set_BFP', handle(0), text(0)) + call('get_dual_solution', handle(0))
    + call('get_sensitivity_rhs', handle(0), results=3) + call('print_duals', handle(0)),
    'sets_in_files': model(1, 2)
    + call('add_SOS', handle(0), text(1), small(1), small(1), vector([1, 2]), vector([1, 2]))
    + call('write_mps', handle(0), text(8)) + call('read_mps', text(8))
    + call('write_freemps', handle(1), text(8)) + call('read_freemps', text(8))
    + call('add_column', handle(2), vector([1, 1])),
    'lp_solve55': model(1, 3) + call('str_add_constraint', handle(0), text(12), small(1), small(4))
    + call('solve', handle(0)) + call('write_basis', handle(0), text(9)) + call('copy_lp', handle(0))
    + call('read_basis', handle(1), text(9), results=2) + call('write_params', handle(0), text(7))
    + call('read_params', handle(1), text(7)) + call('get_columnex', handle(0), small(1), results=3)
    + call('guess_basis', handle(0), vector([1, 0, 2]), results=2) + call('read_lpex', text(13))
    + call('write_lpex', handle(2), results=2) + call('set_basisvar', handle(0), small(1), small(2)),
    'bad_input': model(1, 1) + call('add_constraint', handle(0), text(1), small(4), small(0))
    + call('set_mat', handle(0), names3()) + call('get_Nrows', handle(5)) + call('READ_LP'),
}

check = sys.argv[1] == '--check'
out_dir = sys.argv[-1]
stale = []
if not check:
    os.makedirs(out_dir, exist_ok=True)
for name, data in seeds.items():
    encoded = bytes(b % 256 for b in data)
    path = os.path.join(out_dir, name)
    if check:
        if not os.path.exists(path) or open(path, 'rb').read() != encoded:
            stale.append(name)
    else:
        with open(path, 'wb') as f:
            f.write(encoded)
if stale:
    sys.exit('seed corpus %s is out of step with make_seeds.py: %s (run tests/fuzz/make_seeds.py %s)'
             % (out_dir, ', '.join(stale), out_dir))
