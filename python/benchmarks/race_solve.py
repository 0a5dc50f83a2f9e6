"""solve(h, racers) against a plain solve, and HiGHS beside them.

    python3 race_solve.py WORK [--repeat R] [--seconds T]

The models are the public MIPs of solve_defaults.py (coinor-libcoinutils-dev's
samples and glpk-utils' examples, which glpsol writes out as free MPS into
WORK). Each is solved once plainly, in a process of its own, to sort it:
those that lp_solve solves to optimality in 0.5 to T seconds (default 20)
are the set measured; those under 0.1 s are measured as well, to show what a
race costs where it cannot help.

For every model of the two sets, in a process of its own, R rounds (default
3) run in a shuffled order: a plain solve, solve(h, N) with N the cores this
process may use, solve(h, 2), solve(h, 4), and SciPy's milp (HiGHS) on the
same matrix; each solve of a fresh copy read from its file, only the solve
timed. The tables give the medians and their geometric means against the
plain solve, and check that every race answered the plain solve's status and
objective (1e-9 relative).
"""

import argparse
import json
import math
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from solve_defaults import models, shape  # noqa: E402

SLOW = (0.5, 20.0)
QUICK = 0.1


def child_solve(path, reader, maximise, racers, seconds):
    import kestrix
    kestrix.set_output(lambda text: None)
    call = kestrix.call
    h = call(reader, path, 1)
    if maximise:
        call("set_maxim", h)
    call("set_timeout", h, seconds)
    start = time.perf_counter()
    code = int(call("solve", h, racers) if racers else call("solve", h))
    spent = time.perf_counter() - start
    objective = float(call("get_objective", h)) if code in (0, 1) else None
    if code in (0, 1):
        primal = call("get_primal_solution", h)
        feasible = int(call("is_feasible", h, primal[1:], 1e-6))
    else:
        feasible = None
    call("delete_lp", h)
    return spent, code, objective, feasible


def highs_solve(path, reader, maximise, seconds):
    import numpy as np
    from scipy.optimize import Bounds, LinearConstraint, milp
    import kestrix
    kestrix.set_output(lambda text: None)
    call = kestrix.call
    h = call(reader, path, 1)
    if maximise:
        call("set_maxim", h)
    n = int(call("get_Ncolumns", h))
    sign = -1.0 if int(call("is_maxim", h)) else 1.0
    c = sign * np.asarray(call("get_row", h, 0), dtype=float).ravel()
    a = np.asarray(call("get_mat", h), dtype=float).reshape(int(call("get_Nrows", h)), n)
    kinds = np.asarray(call("get_constr_type", h)).ravel()
    rh = np.asarray(call("get_rh", h), dtype=float).ravel()[1:]
    inf = float(call("get_infinite", h))
    low = np.where(kinds == 2, rh, -np.inf)
    high = np.where(kinds == 1, rh, np.inf)
    low = np.where(kinds == 3, rh, low)
    high = np.where(kinds == 3, rh, high)
    lb = np.asarray(call("get_lowbo", h), dtype=float).ravel()
    ub = np.asarray(call("get_upbo", h), dtype=float).ravel()
    lb[lb <= -inf] = -np.inf
    ub[ub >= inf] = np.inf
    integrality = np.asarray(call("is_int", h)).ravel().astype(int)
    semicont = np.asarray(call("is_semicont", h)).ravel().astype(bool)
    integrality[semicont] += 2
    call("delete_lp", h)
    constraints = [LinearConstraint(a, low, high)] if len(rh) else []
    start = time.perf_counter()
    result = milp(c, integrality=integrality, bounds=Bounds(lb, ub), constraints=constraints,
                  options={"time_limit": seconds})
    spent = time.perf_counter() - start
    return spent, int(result.status), None if result.fun is None else sign * float(result.fun), None


def measure(entry, repeat, seconds, cores):
    name, path, reader, maximise = entry
    ways = {"plain": 0, f"race {cores}": cores, "race 2": 2, "race 4": 4, "HiGHS": None}
    times = {way: [] for way in ways}
    answers = {}
    child_solve(path, reader, maximise, 0, seconds)  # warms the process up
    order = random.Random(name)
    for _ in range(repeat):
        names = list(ways)
        order.shuffle(names)
        for way in names:
            if way == "HiGHS":
                spent, *answers[way] = highs_solve(path, reader, maximise, seconds)
            else:
                spent, *answers[way] = child_solve(path, reader, maximise, ways[way], seconds)
            times[way].append(spent)
    return {way: (statistics.median(times[way]), *answers[way]) for way in ways}


def in_child(function, *arguments, timeout):
    job = json.dumps([function, arguments])
    done = subprocess.run([sys.executable, __file__, "--child", job], capture_output=True, text=True,
                          timeout=timeout)
    if done.returncode != 0:
        return None
    return json.loads(done.stdout.strip().splitlines()[-1])


def geometric_mean(values):
    return math.exp(statistics.fmean(math.log(max(v, 1e-5)) for v in values))


def table(title, results, cores):
    ways = ["plain", f"race {cores}", "race 2", "race 4", "HiGHS"]
    print(f"\n### {title}\n")
    print("| model | " + " | ".join(f"{w} (s)" for w in ways) + " | race answers |")
    print("|---" * (len(ways) + 2) + "|")
    wrong = []
    for name, answer in sorted(results.items(), key=lambda item: item[1]["plain"][0]):
        plain = answer["plain"]
        same = all(answer[w][1] == plain[1] and (plain[2] is None or abs(answer[w][2] - plain[2])
                   <= 1e-9 * max(1.0, abs(plain[2]))) and answer[w][3] in (None, 1) for w in ways[1:4])
        if not same:
            wrong.append(name)
        print(f"| {name} | " + " | ".join(f"{answer[w][0]:.3f}" for w in ways) +
              f" | {'as plain' if same else 'DIFFER'} |")
    means = {w: geometric_mean([r[w][0] / max(r['plain'][0], 1e-5) for r in results.values()]) for w in ways}
    print("| geometric mean vs plain | " + " | ".join(f"{means[w]:.3f}x" for w in ways) + " | |")
    highs = {w: geometric_mean([r[w][0] / max(r['HiGHS'][0], 1e-5) for r in results.values()]) for w in ways}
    print("| geometric mean vs HiGHS | " + " | ".join(f"{highs[w]:.3f}x" for w in ways) + " | |")
    if wrong:
        print(f"\nraces that answered otherwise than the plain solve: {', '.join(wrong)}")


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--child":
        function, arguments = json.loads(sys.argv[2])
        print(json.dumps(globals()[function](*arguments)))
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("work")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--seconds", type=int, default=int(SLOW[1]))
    options = parser.parse_args()
    cores = len(os.sched_getaffinity(0))
    slow, quick = {}, {}
    for entry in models(os.path.abspath(options.work)):
        entry, size = shape(entry)
        if size is None or size[2] == 0:
            continue
        plain = in_child("child_solve", entry[1], entry[2], entry[3], 0, options.seconds,
                         timeout=options.seconds + 60)
        if plain is None or plain[1] != 0:
            continue
        if SLOW[0] <= plain[0] <= SLOW[1]:
            slow[entry[0]] = entry
        elif plain[0] < QUICK:
            quick[entry[0]] = entry
    print(f"{cores} cores; {len(slow)} MIPs solved plainly in {SLOW[0]}-{options.seconds} s, "
          f"{len(quick)} under {QUICK} s; medians of {options.repeat} rounds")
    for title, chosen in ((f"MIPs of {SLOW[0]}-{options.seconds} s", slow), (f"MIPs under {QUICK} s", quick)):
        results = {}
        for name, entry in chosen.items():
            answer = in_child("measure", entry, options.repeat, options.seconds, cores,
                              timeout=10 * options.repeat * (options.seconds + 10))
            if answer is not None:
                results[name] = answer
        table(title, results, cores)


if __name__ == "__main__":
    main()
