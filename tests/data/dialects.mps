* An integer column without bounds and an objective constant of 10, fixed MPS.
NAME          DIALECTS
ROWS
 N  COST
 L  LIM1
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    X         COST               1.0   LIM1               1.0
    MARKER    'MARKER'                 'INTEND'
    Y         COST               2.0   LIM1               1.0
RHS
    RHS       LIM1               4.0   COST              10.0
ENDATA
