"""Ctrl-C during a long solve: the solve stops, KeyboardInterrupt reaches Python, the model stays."""

import os
import signal
import threading

import pytest

import hard_models
import kestrix

call = kestrix.call


def market_split():
    """40 binary columns whose four weighted sums must each be half their row's
    total: branch and bound searches it for many seconds without a solution."""
    h = call("make_lp", 0, 40)
    for row, rh in hard_models.market_split_rows():
        call("add_constraint", h, row, 3, rh)
    call("set_binary", h, [1] * 40)
    call("set_timeout", h, 30)  # bounds a failing test only
    return h


def test_ctrl_c_stops_the_solve_and_raises_keyboard_interrupt():
    h = market_split()
    interrupt = threading.Timer(0.5, os.kill, (os.getpid(), signal.SIGINT))
    interrupt.start()
    with pytest.raises(KeyboardInterrupt):
        call("solve", h)
    interrupt.join()
    assert call("get_status", h) == 6
    call("set_int", h, [0] * 40)  # as a linear program it solves at once
    assert call("solve", h) == 0
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
