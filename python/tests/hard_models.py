"""Models that lp_solve takes many seconds over, for the tests that stop a solve."""


def market_split_rows():
    """Four rows of 40 weights each with its right-hand side, half the row's
    total: every weighted sum of 40 binaries set equal to it, branch and bound
    searches for many seconds without a solution."""
    x = 1
    rows = []
    for _ in range(4):
        row = []
        for _ in range(40):
            x = (x * 1103515245 + 12345) % 2**32
            row.append((x >> 16) % 100)
        rows.append((row, sum(row) // 2))
    return rows
