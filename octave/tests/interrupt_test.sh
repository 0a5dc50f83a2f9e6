#!/usr/bin/env bash
# interrupt_test.sh OCTAVE...: runs interrupt_test.m in the Octave command
# given, sends it SIGINT once its solve has begun, and checks that the solve
# answered lp_solve's user-abort code and that Octave then stopped the script.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" "$here/interrupt_test.m" >"$out" 2>&1 &
octave=$!
for _ in $(seq 600); do grep -q '^solving$' "$out" && break; sleep 0.1; done
sleep 0.5
kill -INT "$octave"
wait "$octave"
status=$?
fail() { echo "interrupt_test: $*" >&2; cat "$out" >&2; exit 1; }
grep -q '^code = 6$' "$out" || fail "the solve did not stop with code 6"
grep -q 'the script went on' "$out" && fail "Octave went on with the script"
[ "$status" -ne 0 ] || fail "Octave exited 0"
echo "interrupt_test: the solve stopped (code 6) and Octave stopped the script"
