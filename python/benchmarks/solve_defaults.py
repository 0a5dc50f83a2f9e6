"""Chooses kestrix.solve's lp_solve settings by measurement.

    python3 solve_defaults.py WORK [--seconds T] [--repeat R] [--jobs J]

The models are the public ones that Debian packages ship: the sample models
of coinor-libcoinutils-dev (/usr/share/coin/Data/Sample/*.mps) and the
examples of glpk-utils (/usr/share/doc/glpk-utils/examples/: MathProg models
and MPS files, which glpsol writes out as free MPS into WORK; the sense of
the objective comes from glpsol's own format, which keeps it).

Each model runs in a process of its own (lp_solve crashes reading a few of
them), J models at a time (default 1). For each variant, a fresh copy of the model read from its file, the
variant's settings made over lp_solve's own defaults, is solved R times and
the median kept; a solve is stopped after T seconds and counts as T.

- The linear settings (presolve, pricing, scaling, improve, simplex type)
  are tried one at a time on the linear models and on the linear
  relaxations of the integer ones.
- The branching settings are tried one at a time on the integer models.

Models without rows or columns and models of more than 100000 nonzeros are
left out. A variant is kept only where it helps across the set: its geometric mean
time against lp_solve's defaults is below 0.95, no model takes more than
twice as long, and every model ends as it did at the defaults, with the same
objective (1e-6 relative). Of each group of settings the best such variant
wins; the winners are then checked together on every model, by the same
rule, and kept only if they pass there too. The tables go to stdout; the
chosen settings, as docs/solve-defaults.json holds them, last.
"""

import argparse
import concurrent.futures
import glob
import json
import math
import os
import random
import statistics
import subprocess
import sys
import time

COIN = "/usr/share/coin/Data/Sample"
GLPK = "/usr/share/doc/glpk-utils/examples"

# group -> variants: name -> {setting: value}, each over lp_solve's defaults
# (presolve 0, pivoting 34 = DEVEX + ADAPTIVE, scaling 196 = GEOMETRIC +
# EQUILIBRATE + INTEGERS, improve 6 = DUALFEAS + THETAGAP, simplextype 6 =
# DUAL_PRIMAL, bb_rule 17445 = PSEUDONONINTSELECT + GREEDY + DYNAMIC +
# RCOSTFIXING, bb_floorfirst 2 = AUTOMATIC).
CONTROL = "control: the defaults made explicitly"
LINEAR_CONTROL = {CONTROL: {"improve": 6, "scaling": 196, "pivoting": 34}}
BRANCHING_CONTROL = {CONTROL: {"bb_rule": 17445, "bb_floorfirst": 2}}


def _unique(groups):
    # The groups' variants are measured together, in one table by name.
    names = [name for group in groups.values() for name in group if name != CONTROL]
    assert len(names) == len(set(names)), "a variant's name is in two groups"
    return groups


LINEAR = {
    "presolve": {
        **LINEAR_CONTROL,
        "PRESOLVE_ROWS+COLS": {"presolve": 3},
        "PRESOLVE_ROWS+COLS+LINDEP": {"presolve": 7},
    },
    "pricing": {
        **LINEAR_CONTROL,
        "PRICER_DANTZIG+PRICE_ADAPTIVE": {"pivoting": 33},
        "PRICER_STEEPESTEDGE+PRICE_ADAPTIVE": {"pivoting": 35},
        "PRICER_DEVEX": {"pivoting": 2},
        "PRICER_DEVEX+PRICE_ADAPTIVE+PARTIAL": {"pivoting": 50},
        "PRICER_DEVEX+PRICE_ADAPTIVE+HARRISTWOPASS": {"pivoting": 4130},
        "PRICER_DEVEX+PRICE_ADAPTIVE+TRUENORMINIT": {"pivoting": 16418},
    },
    "scaling": {
        **LINEAR_CONTROL,
        "SCALE_NONE": {"scaling": 0},
        "SCALE_GEOMETRIC": {"scaling": 4},
        "SCALE_GEOMETRIC+EQUILIBRATE": {"scaling": 68},
        "SCALE_GEOMETRIC+EQUILIBRATE+INTEGERS+DYNUPDATE": {"scaling": 452},
        "SCALE_GEOMETRIC+EQUILIBRATE+INTEGERS+LOGARITHMIC": {"scaling": 212},
        "SCALE_GEOMETRIC+EQUILIBRATE+INTEGERS+POWER2": {"scaling": 228},
        "SCALE_CURTISREID+INTEGERS+POWER2": {"scaling": 167},
    },
    "improve": {
        **LINEAR_CONTROL,
        "IMPROVE_NONE": {"improve": 0},
        "IMPROVE_SOLUTION": {"improve": 1},
        "IMPROVE_DUALFEAS": {"improve": 2},
        "IMPROVE_THETAGAP": {"improve": 4},
        "IMPROVE_DUALFEAS+THETAGAP+BBSIMPLEX": {"improve": 14},
    },
    "simplex": {
        **LINEAR_CONTROL,
        "SIMPLEX_PRIMAL_PRIMAL": {"simplextype": 5},
        "SIMPLEX_DUAL_DUAL": {"simplextype": 10},
        "SIMPLEX_PRIMAL_DUAL": {"simplextype": 9},
    },
}
LINEAR = _unique(LINEAR)
BRANCHING = {
    "node selection": {
        **BRANCHING_CONTROL,
        "NODE_FIRSTSELECT": {"bb_rule": 0},
        "NODE_GAPSELECT": {"bb_rule": 1},
        "NODE_FRACTIONSELECT": {"bb_rule": 3},
        "NODE_PSEUDOCOSTSELECT": {"bb_rule": 4},
        "NODE_PSEUDONONINTSELECT": {"bb_rule": 5},
        "the default without NODE_RCOSTFIXING": {"bb_rule": 1061},
        "the default without NODE_GREEDYMODE": {"bb_rule": 17413},
        "the default without NODE_DYNAMICMODE": {"bb_rule": 16421},
        "the default + NODE_DEPTHFIRSTMODE": {"bb_rule": 17573},
    },
    "branch direction": {
        **BRANCHING_CONTROL,
        "BRANCH_CEILING": {"bb_floorfirst": 0},
        "BRANCH_FLOOR": {"bb_floorfirst": 1},
    },
}
BRANCHING = _unique(BRANCHING)
STOPPED = (1, 7)  # lp_solve's SUBOPTIMAL and TIMEOUT: the time limit
MOST_NONZEROS = 100000  # glpk's huge.mod (3 million) would take hours
KEEP_BELOW = 0.95   # geometric mean time against the defaults
WORST_ALLOWED = 2.0  # no model slower than this


def models(work):
    """(name, file, reader, maximise) of every model of the set."""
    os.makedirs(work, exist_ok=True)
    found = [(os.path.basename(path)[:-4], path, "read_mps", False)
             for path in sorted(glob.glob(f"{COIN}/*.mps"))]
    sources = [(path, ["--mps", path]) for path in sorted(glob.glob(f"{GLPK}/*.mps"))]
    sources += [(path, ["-m", path]) for path in sorted(glob.glob(f"{GLPK}/*.mod"))]
    for path, given in sources:
        name = "glpk-" + os.path.basename(path).rsplit(".", 1)[0]
        if any(entry[0] == name for entry in found):  # plan.mps and plan.mod are one model
            continue
        mps, glp = os.path.join(work, name + ".mps"), os.path.join(work, name + ".glp")
        if not os.path.exists(glp):
            done = subprocess.run(["glpsol", "--check", *given, "--wfreemps", mps, "--wglp", glp],
                                  cwd=GLPK, capture_output=True, timeout=120)
            if done.returncode != 0 or not os.path.exists(glp):
                print(f"# {name}: glpsol could not write it", file=sys.stderr)
                continue
        with open(glp) as text:
            header = next(line for line in text if line.startswith("p "))
        found.append((name, mps, "read_freemps", header.split()[2] == "max"))
    return found


def measure_one(path, reader, maximise, variants, seconds, repeat, relax):
    """In the child: each variant's median solve time, answer and objective.
    Rounds run the variants one after another, after a solve that warms the
    process up, so neither the first solve nor a busy spell of the machine
    falls on one variant alone."""
    import kestrix
    kestrix.set_output(lambda text: None)
    call = kestrix.call

    def solved(settings, limit):
        h = call(reader, path, 1)
        if maximise:
            call("set_maxim", h)
        if relax:
            columns = int(call("get_Ncolumns", h))
            call("set_int", h, [0] * columns)
            call("set_semicont", h, [0] * columns)
        for setting, value in settings.items():
            call("set_" + setting, h, value)
        call("set_timeout", h, limit)
        start = time.perf_counter()
        code = int(call("solve", h))
        spent = min(time.perf_counter() - start, seconds)
        objective = call("get_objective", h) if code in (0, 1) else None
        call("delete_lp", h)
        return spent, code, objective

    solved({}, 1)
    times = {name: [] for name in variants}
    answers = {}
    order = random.Random(1)
    for _ in range(repeat):
        names = list(variants)
        order.shuffle(names)
        for name in names:
            spent, *answers[name] = solved(variants[name], seconds)
            times[name].append(spent)
        if statistics.median(times["defaults"]) > 1.0:  # slow solves vary little against their length
            break
    return {name: (statistics.median(times[name]), *answers[name]) for name in variants}


def run_child(entry, variants, seconds, repeat, relax):
    name, path, reader, maximise = entry
    job = json.dumps([path, reader, maximise, variants, seconds, repeat, relax])
    done = subprocess.run([sys.executable, __file__, "--child", job], capture_output=True, text=True,
                          timeout=len(variants) * (seconds + 5) * repeat + 60)
    if done.returncode != 0:
        return None
    return json.loads(done.stdout.strip().splitlines()[-1])


def shape(entry):
    """The entry with the reader that reads it (fixed MPS files that
    lp_solve refuses may be free MPS), and rows, columns, integer columns and
    nonzeros; None when lp_solve cannot read it."""
    for reader in dict.fromkeys((entry[2], "read_freemps")):
        code = ("import kestrix; kestrix.set_output(lambda t: None); c = kestrix.call; "
                f"h = c({reader!r}, {entry[1]!r}, 1); n = int(c('get_Ncolumns', h)); "
                "print(int(c('get_Nrows', h)), n, sum(int(c('is_int', h, j)) or int(c('is_semicont', h, j)) "
                "for j in range(1, n + 1)), int(c('get_nonzeros', h)))")
        done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
        if done.returncode == 0:
            return (entry[0], entry[1], reader, entry[3]), tuple(int(v) for v in done.stdout.split())
    return entry, None


def same(base, other):
    """The variant ended as the defaults did, with the same objective; where
    the defaults stopped at the time limit, the variant may stop there too
    or find the optimum."""
    if base[1] in STOPPED:
        return other[1] in STOPPED or other[1] == 0
    if base[1] != other[1]:
        return False
    if base[2] is None or other[2] is None:
        return base[2] == other[2]
    return abs(base[2] - other[2]) <= 1e-6 * max(1.0, abs(base[2]))


def judge(results, group, base_name="defaults"):
    """Rows of the table for one group, and the best variant that may be kept."""
    rows, best = [], None
    for variant in group:
        ratios, failed = [], []
        for model, answers in results.items():
            base, other = answers[base_name], answers[variant]
            if not same(base, other):
                failed.append(model)
            ratios.append(max(other[0], 1e-5) / max(base[0], 1e-5))
        mean = math.exp(statistics.fmean(math.log(r) for r in ratios))
        worst = max(ratios)
        kept = mean < KEEP_BELOW and worst <= WORST_ALLOWED and not failed and variant != CONTROL
        rows.append((variant, mean, worst, sum(r < 0.95 for r in ratios), sum(r > 1.05 for r in ratios),
                     failed, kept))
        if kept and variant != CONTROL and (best is None or mean < best[1]):
            best = (variant, mean)
    return rows, best


def print_table(title, rows, count):
    print(f"\n{title} ({count} models)")
    print("| variant | geometric mean time vs defaults | worst | faster / slower models | ends otherwise | kept |")
    print("|---|---|---|---|---|---|")
    for variant, mean, worst, faster, slower, failed, kept in rows:
        print(f"| {variant} | {mean:.3f} | {worst:.2f} | {faster} / {slower} | "
              f"{', '.join(failed) if failed else '-'} | {'yes' if kept else 'no'} |")
    sys.stdout.flush()


def measure_all(entries, variants, seconds, repeat, relax, jobs):
    results = {}
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        measured = pool.map(lambda entry: run_child(entry, variants, seconds, repeat, relax), entries)
        for entry, answers in zip(entries, measured):  # in the set's order
            if answers is None:
                print(f"# {entry[0]}: lp_solve failed on it", file=sys.stderr)
                continue
            results[entry[0]] = answers
            print(f"# {entry[0]}: defaults {answers['defaults'][0] * 1e3:.1f} ms", file=sys.stderr, flush=True)
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("work")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--repeat", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=1)
    options = parser.parse_args()

    entries, linear, integer = [], [], []
    for entry in models(options.work):
        entry, size = shape(entry)
        if size is None:
            print(f"# {entry[0]}: lp_solve fails reading it", file=sys.stderr)
        elif size[0] == 0 or size[1] == 0:
            print(f"# {entry[0]}: no rows or no columns", file=sys.stderr)
        elif size[3] > MOST_NONZEROS:
            print(f"# {entry[0]}: {size[3]} nonzeros, beyond the set's size", file=sys.stderr)
        else:
            entries.append(entry)
            (integer if size[2] else linear).append(entry)
            print(f"# {entry[0]}: {size[0]} rows, {size[1]} columns, {size[2]} integer, {size[3]} nonzeros",
                  file=sys.stderr)

    chosen = {}
    linear_variants = {"defaults": {}}
    for group in LINEAR.values():
        linear_variants.update(group)
    relaxed = [(name + " (relaxed)", path, reader, maxim) for name, path, reader, maxim in integer]
    results = measure_all(linear, linear_variants, options.seconds, options.repeat, False, options.jobs)
    results.update(measure_all(relaxed, linear_variants, options.seconds, options.repeat, True, options.jobs))
    for title, group in LINEAR.items():
        rows, best = judge(results, group)
        print_table(f"{title}: linear models and the relaxations of the integer ones", rows, len(results))
        if best:
            chosen.update(group[best[0]])

    branching_variants = {"defaults": dict(chosen)}
    for group in BRANCHING.values():
        branching_variants.update({name: {**chosen, **settings} for name, settings in group.items()})
    results = measure_all(integer, branching_variants, options.seconds, options.repeat, False, options.jobs)
    for title, group in BRANCHING.items():
        rows, best = judge(results, group)
        print_table(f"{title}: integer models, over the linear settings chosen", rows, len(results))
        if best:
            chosen.update(group[best[0]])

    final = {"defaults": {}, "chosen": chosen}
    results = measure_all(entries, final, options.seconds, options.repeat, False, options.jobs)
    rows, _ = judge(results, {"chosen": chosen})
    print_table(f"all chosen together, {chosen or 'none'}: every model", rows, len(results))
    for model, answers in results.items():
        print(f"# {model}: defaults {answers['defaults'][0] * 1e3:.2f} ms, chosen {answers['chosen'][0] * 1e3:.2f} ms",
              file=sys.stderr)
    note = ("The one-call solve's lp_solve settings, chosen by python/benchmarks/solve_defaults.py "
            "(make bench-defaults); the README tells what was measured.")
    if chosen and not rows[0][-1]:
        print(f"# {chosen} together fails on every model: lp_solve's own defaults stand", file=sys.stderr)
        chosen = {}
    if not chosen:
        note += " No setting helped across the models measured: lp_solve's own defaults stand."
    settings = [{"setting": name, "value": value} for name, value in chosen.items()]
    print(json.dumps({"note": note, "settings": settings}, indent=2))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--child"]:
        print(json.dumps(measure_one(*json.loads(sys.argv[2]))))
    else:
        main()
