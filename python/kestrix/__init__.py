"""lp_solve 5.5 from Python: linear and mixed-integer programs.

One call, as scipy.optimize.linprog and milp take it::

    import kestrix
    res = kestrix.solve([-3, -5], A_ub=[[1, 0], [0, 2], [3, 2]], b_ub=[4, 12, 18])
    res.x, res.fun, res.duals        # [2. 6.], -36.0, [ 0.  -1.5 -1. ]

A model kept and changed between solves::

    with kestrix.Model(0, 2) as m:
        m.set_obj_fn([3, 5])
        m.set_maxim()
        m.add_constraint([3, 2], '<=', 18)
        m.solve()
        m.get_variables()

Model files: kestrix.Model.read('plan.lp'), m.write('plan.mps').

Many models side by side, on local processes or a Dask cluster:
kestrix.batch.solve_files(paths), kestrix.batch.map_models(build, params).

Every lp_solve command is a method of Model and a call of its own,
kestrix.call(name, arg1, ...), the host's exact call: help(kestrix.call),
help(kestrix.Model.<command>). lp_solve's constants are attributes:
kestrix.LE, kestrix.OPTIMAL, kestrix.PRESOLVE_ROWS, ...

The plug-in is the one that $KESTRIX_LIBRARY names, else the libkestrix.so
inside the package (a wheel), else the installed libkestrix.so.1 (a Debian
package).
"""

from ._call import KestrixError, call, load, set_output, unload
from ._model import Model
from ._progress import Event, plot_progress
from ._reference import command_list as _command_list, packaged as _packaged
from ._result import SolveResult
from ._solve import settings, solve, solve_defaults
from . import batch

__all__ = ["Event", "KestrixError", "Model", "SolveResult", "batch", "call", "load", "plot_progress",
           "set_output", "settings", "solve", "solve_defaults", "unload"]


for _public in (Event, KestrixError, Model, SolveResult, call, load, plot_progress, set_output, settings, solve,
                solve_defaults, unload):
    _public.__module__ = __name__


def _add_constants(reference):
    for constant in reference["constants"]:
        if constant["name"] not in globals():
            globals()[constant["name"]] = constant["value"]


_add_constants(_packaged())
__version__ = _packaged()["version"]
__doc__ += "\nCommands, by group:\n" + _command_list(_packaged()) + "\n"
