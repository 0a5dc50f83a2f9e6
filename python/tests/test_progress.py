"""Watching a solve: lp_solve's lines while it solves, put_msgfunc's events
as res.progress, and the terminal's live line."""

import io
import time

import numpy as np
import pytest

import kestrix
from kestrix import _progress

# min -10a - 13b - 7c - 8d, 3a + 4b + 2c + 3d <= 7, binary: -23 at its first solution.
KNAPSACK = dict(c=[-10, -13, -7, -8], A_ub=[[3, 4, 2, 3]], b_ub=[7], bounds=(0, 1), integrality=1)
KNAPSACK_EVENTS = [("MSG_LPOPTIMAL", -23.5, -23.5, 0.0, 0), ("MSG_MILPFEASIBLE", -23.0, -23.5, 0.0208333, 2)]


def without_time(events):
    return [(e.event, e.incumbent, e.bound, e.gap, e.nodes) for e in events]


def long_knapsack():
    """120 binaries under 5 rows: the first solution comes at once, better
    ones for a few tenths of a second after."""
    x = 1

    def weight():
        nonlocal x
        x = (x * 1103515245 + 12345) % 2**32
        return (x >> 16) % 100 + 1

    m = kestrix.Model(0, 120)
    for _ in range(5):
        row = [weight() for _ in range(120)]
        m.add_constraint(row, "<=", sum(row) // 2)
    m.set_obj_fn([weight() for _ in range(120)])
    m.set_binary(np.ones(120, dtype=np.int32))
    m.set_maxim()
    return m


def test_progress_keeps_the_events_and_prints_nothing_off_a_terminal(printed):
    res = kestrix.solve(**KNAPSACK, progress=True)
    assert res.fun == -23
    assert without_time(res.progress) == KNAPSACK_EVENTS
    assert all(isinstance(e, kestrix.Event) and 0 <= e.time < 1 for e in res.progress)
    assert printed == []
    m = res.model
    assert m.solve() == 0  # the lines stop with the watched solve
    assert m.progress is None and "progress" not in m.result()
    assert printed == []
    m.set_verbose(4)
    m.solve(progress=True)  # lp_solve's own lines still print
    assert without_time(m.progress) == KNAPSACK_EVENTS
    assert "Feasible solution                -23 after" in "".join(printed) and "MSG_" not in "".join(printed)


def test_on_a_terminal_a_live_line_shows_the_last_event(monkeypatch):
    terminal = io.StringIO()
    terminal.isatty = lambda: True
    monkeypatch.setattr(_progress, "_terminal", lambda: terminal)
    res = kestrix.solve(**KNAPSACK, progress=True)
    times = [f"{e.time:.2f}" for e in res.progress]
    assert terminal.getvalue() == (
        f"\rincumbent -23.5  bound -23.5  gap 0.000%  nodes 0  {times[0]} s\x1b[K"
        f"\rincumbent -23  bound -23.5  gap 2.083%  nodes 2  {times[1]} s\x1b[K\n")


def test_the_first_improved_solution_reaches_the_output_before_the_solve_returns():
    arrivals = []
    kestrix.set_output(lambda text: arrivals.append((time.monotonic(), text)))
    m = long_knapsack()
    m.put_msgfunc(kestrix.MSG_MILPFEASIBLE + kestrix.MSG_MILPBETTER)
    assert m.solve() == 0
    returned = time.monotonic()
    assert len(arrivals) >= 2 and all(text.count("\n") == 1 for _, text in arrivals)
    events = [_progress.parse(text) for _, text in arrivals]
    assert events[0].event == "MSG_MILPFEASIBLE"
    assert events[-1].time - events[0].time > 0.05
    assert returned - arrivals[0][0] > (events[-1].time - events[0].time) / 2


def test_the_output_cannot_call_kestrix_while_it_prints():
    refusals = []

    def write(text):
        try:
            kestrix.call("get_Nrows", 0)
        except kestrix.KestrixError as e:
            refusals.append(str(e))

    kestrix.set_output(write)
    m = kestrix.Model(0, 1)
    m.print_str("x")
    assert refusals == ["kestrix is already running a call."]
    assert m.rows == 0


def test_what_the_output_raises_is_raised_once_the_call_has_returned():
    def write(text):
        raise ValueError(f"no room for {text!r}")

    kestrix.set_output(write)
    m = kestrix.Model(0, 1)
    with pytest.raises(ValueError) as caught:
        m.print_str("x")
    assert str(caught.value) == "no room for 'x\\n'"
    kestrix.set_output(None)
    assert m.rows == 0
