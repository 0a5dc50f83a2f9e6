* The model of model.lp in fixed MPS: every field in its own columns.
NAME
ROWS
 N  R0
 G  demand
 G  spread
 G  mix
COLUMNS
    x         R0                 3.0   demand             1.0
    x         spread             1.0   mix                1.0
    MARKER    'MARKER'                 'INTORG'
    y         R0                 2.0   demand             1.0
    y         spread            -1.0
    MARKER    'MARKER'                 'INTEND'
    z         R0                 4.0   demand             1.0
    z         mix                3.0
RHS
    RHS       demand             5.5   spread            -2.0
    RHS       mix                2.0
RANGES
    RNG       spread             5.0
BOUNDS
 UP BND       x                  4.0
 LO BND       z                 -1.0
 UP BND       z                  6.0
ENDATA
