"""Watching a solve: put_msgfunc's lines as the improvements of a solve, a
live line on a terminal, and a plot of incumbent and bound over time."""

import contextlib
import sys
from typing import NamedTuple

from . import _call, _reference

# The events watched: the first solution, better and equal ones, the LP's optimum.
_EVENTS = {name: value for name, value in
           ((c["name"], c["value"]) for c in _reference.packaged()["constants"])
           if name in ("MSG_LPOPTIMAL", "MSG_MILPFEASIBLE", "MSG_MILPBETTER", "MSG_MILPEQUAL")}
MASK = sum(_EVENTS.values())


class Event(NamedTuple):
    """One line of put_msgfunc: the event's name, the seconds since the solve
    began, the incumbent, branch and bound's bound, the gap and the nodes."""
    event: str
    time: float
    incumbent: float
    bound: float
    gap: float
    nodes: int


def parse(line):
    """The Event of one put_msgfunc line, or None for another line."""
    words = line.split()
    if len(words) != 11 or not words[0].startswith("MSG_") or words[1::2][1:] != [
            "incumbent", "bound", "gap", "nodes"] or words[1] != "time":
        return None
    return Event(words[0], float(words[2]), float(words[4]), float(words[6]), float(words[8]), int(words[10]))


def live_line(e):
    """The terminal's line for an event."""
    return (f"incumbent {e.incumbent:.10g}  bound {e.bound:.10g}  gap {e.gap:.3%}  "
            f"nodes {e.nodes}  {e.time:.2f} s")


class _Watcher:
    """Takes what a solve prints: put_msgfunc's lines become events (and the
    terminal's live line), everything else is printed as usual."""

    def __init__(self, terminal):
        self.events = []
        self.terminal = terminal
        self.shown = False  # the live line stands on the terminal
        self.partial = ""

    def append(self, text):
        text, self.partial = self.partial + text, ""
        rest = []
        for line in text.splitlines(keepends=True):
            if not line.endswith("\n"):
                self.partial = line
                break
            event = parse(line)
            if event is None:
                rest.append(line)
                continue
            self.events.append(event)
            if self.terminal is not None:
                self.terminal.write("\r" + live_line(event) + "\x1b[K")
                self.terminal.flush()
                self.shown = True
        if rest:
            self.end_line()
            _call.write_printed("".join(rest))

    def end_line(self):
        if self.shown:
            self.terminal.write("\n")
            self.terminal.flush()
            self.shown = False


def _terminal():
    stream = sys.stdout
    try:
        return stream if stream is not None and stream.isatty() else None
    except (AttributeError, ValueError):
        return None


@contextlib.contextmanager
def watching(handle):
    """Inside the block the model of handle prints put_msgfunc's lines, taken
    as events into the list yielded; put_msgfunc(handle, 0) after."""
    watcher = _Watcher(_terminal())
    _call.call("put_msgfunc", handle, MASK)
    try:
        with _call.collected_printing(watcher):
            yield watcher.events
    finally:
        _call.call("put_msgfunc", handle, 0)
        if watcher.partial:
            _call.write_printed(watcher.partial)
        watcher.end_line()


def plot_progress(progress, ax=None):
    """plot_progress(progress, ax=None)

    Plots the incumbent and the bound of a solve's progress (res.progress)
    over time, with matplotlib, on ax or a new figure's axes; returns ax.
    """
    try:
        import matplotlib.pyplot as plt
    except ImportError:
        raise ImportError("kestrix.plot_progress needs matplotlib (python3 -m pip install matplotlib)") from None
    if ax is None:
        ax = plt.figure().add_subplot()
    times = [e.time for e in progress]
    ax.step(times, [e.incumbent for e in progress], where="post", label="incumbent")
    ax.step(times, [e.bound for e in progress], where="post", label="bound")
    ax.set_xlabel("seconds")
    ax.set_ylabel("objective")
    ax.legend()
    return ax
