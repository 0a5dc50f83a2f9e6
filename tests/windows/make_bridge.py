#!/usr/bin/env python3
"""make_bridge.py HEADER DEF OUT_DIR: writes the lpsolve55.dll bridge's
export table (OUT_DIR/lpsolve55.spec) and its forwarders (OUT_DIR/forwarders.c)
from lp_solve's prototypes in HEADER (lp_lib.h).

Every function of the header becomes a standard-call export of the same
name, whose forwarder calls lp_solve's native function with the same
arguments. Left out are the functions whose arguments cannot cross from one
C runtime to the other (a FILE) or that take callbacks the bridge does not
translate. Ten functions are written by hand in bridge.c: the three that
install lp_solve's log, abort and message callbacks, the five that read or
write a model through the caller's line functions, and the two that delete
a model. Functions that make a model hand it to bridge_adopt, which counts
the models open. The bridge's own exports for the tests are in bridge.c too.

DEF is the module-definition file of kestrix.dll's imports (name@bytes per
line): each of them must be exported here, and with the argument bytes the
prototype gives, or nothing is written.
"""
import os
import re
import sys

PROTOTYPE = re.compile(
    r'^(?P<result>[\w ]+?)\s*__EXPORT_TYPE\s*(?P<pointer>\*?)\s*__WINAPI\s+'
    r'(?P<name>\w+)\((?P<params>[^)]*)\);')
PARAMETER = re.compile(r'^(?P<type>.*?)\s*(?P<name>\w+)(?P<array>\[\])?$')
CALLBACK_TYPE = re.compile(r'^typedef\s[^(]*\(\s*__WINAPI\s+(?P<name>\w+)\)')

# What crosses the bridge as each argument kind of an export; stack bytes beside.
SCALAR_KINDS = {'int': 'long', 'long': 'long', 'MYBOOL': 'long', 'REAL': 'double',
                'COUNTER': 'int64'}
KIND_BYTES = {'long': 4, 'ptr': 4, 'str': 4, 'double': 8, 'int64': 8}

HAND_WRITTEN = {'put_logfunc', 'put_abortfunc', 'put_msgfunc', 'read_lpex', 'read_mpsex', 'read_freempsex',
                'write_lpex', 'MPS_writefileex', 'delete_lp', 'free_lp'}
# The bridge's own exports for the tests, in bridge.c.
TEST_EXPORTS = ['bridge_open_models()', 'bridge_hold_library(str)', 'bridge_release_library(ptr)',
                'bridge_library_text(ptr str)']
# lp_solve's callback types that bridge.c translates; any other is left out.
TRANSLATED_CALLBACKS = {'lphandlestr_func', 'lphandle_intfunc', 'lphandleint_func',
                        'read_modeldata_func', 'write_modeldata_func'}


def parse(header):
    """The header's functions (name, result type, parameters) and the names
    of its callback types."""
    functions, callback_types = [], set()
    for line in open(header):
        callback = CALLBACK_TYPE.match(line.strip())
        if callback:
            callback_types.add(callback['name'])
        match = PROTOTYPE.match(line.strip())
        if not match:
            continue
        result = match['result'].strip() + (' *' if match['pointer'] else '')
        params = []
        for text in match['params'].split(','):
            param = PARAMETER.match(text.strip())
            if not param or not param['type']:
                sys.exit(f'make_bridge: {match["name"]}: cannot read the parameter "{text.strip()}"')
            ptype = param['type'] + (' *' if param['array'] else '')
            params.append((' '.join(ptype.replace('*', ' * ').split()), param['name']))
        functions.append((match['name'], result, params))
    if not functions:
        sys.exit(f'make_bridge: no prototypes in {header}')
    return functions, callback_types


def kind(ptype):
    if ptype == 'char *':
        return 'str'
    if '*' in ptype or ptype in TRANSLATED_CALLBACKS:
        return 'ptr'
    if ptype in SCALAR_KINDS:
        return SCALAR_KINDS[ptype]
    return None


def left_out(params, callback_types):
    """Why a function cannot be bridged, or None."""
    for ptype, _ in params:
        if 'FILE' in ptype.split():
            return 'takes a FILE of the caller\'s C runtime'
        if ptype in callback_types and ptype not in TRANSLATED_CALLBACKS:
            return f'takes a {ptype} callback'
    return None


def forwarder(name, result, params):
    declared = ', '.join(f'{ptype} {pname}'.replace('* ', '*') for ptype, pname in params)
    call = f'{name}({", ".join(pname for _, pname in params)})'
    if result == 'lprec *':
        body = f'return bridge_adopt({call});'
    elif result == 'void':
        body = f'{call};'
    else:
        body = f'return {call};'
    return f'BRIDGE_EXPORT {result.replace("* ", "*")} bridge_{name}({declared}) {{ {body} }}'


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: make_bridge.py HEADER DEF OUT_DIR')
    header, def_file, out_dir = sys.argv[1:]
    export_lines, forwarders, arg_bytes, skipped = [], [], {}, []
    functions, callback_types = parse(header)
    for name, result, params in functions:
        reason = left_out(params, callback_types)
        if reason:
            skipped.append(f'{name} ({reason})')
            continue
        kinds = [kind(ptype) for ptype, _ in params]
        unknown = [ptype for (ptype, _), k in zip(params, kinds) if k is None]
        if unknown:
            sys.exit(f'make_bridge: {name}: no argument kind for {", ".join(unknown)}')
        export_lines.append(f'@ stdcall {name}({" ".join(kinds)}) bridge_{name}')
        arg_bytes[name] = sum(KIND_BYTES[k] for k in kinds)
        if name not in HAND_WRITTEN:
            forwarders.append(forwarder(name, result, params))

    # Every import of kestrix.dll, with the bytes its caller pushes.
    problems = []
    for line in open(def_file):
        line = line.strip()
        if not line or line == 'EXPORTS' or line.startswith('LIBRARY '):
            continue
        match = re.match(r'^(\w+)@(\d+)$', line)
        if not match:
            problems.append(f'{line} is imported without the standard call model (no @bytes)')
            continue
        name, pushed = match[1], int(match[2])
        if name not in arg_bytes:
            problems.append(f'{name} is imported but not bridged')
        elif arg_bytes[name] != pushed:
            problems.append(f'{name} is imported with {pushed} bytes of arguments, '
                            f'bridged with {arg_bytes[name]}')
    if problems:
        sys.exit('make_bridge: ' + '\nmake_bridge: '.join(problems))

    origin = f'Written by tests/windows/make_bridge.py from {os.path.basename(header)}.'
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, 'lpsolve55.spec'), 'w') as exports:
        exports.write(f'# {origin}\n' + ''.join(f'# not bridged: {s}\n' for s in skipped))
        exports.write(''.join(f'@ stdcall {e} {e[:e.index("(")]}\n' for e in TEST_EXPORTS))
        exports.write('\n'.join(export_lines) + '\n')
    with open(os.path.join(out_dir, 'forwarders.c'), 'w') as c:
        c.write(f'/* {origin} */\n#include "bridge.h"\n\n' + '\n'.join(forwarders) + '\n')
    print(f'make_bridge: {len(export_lines)} lp_solve functions bridged, {len(skipped)} left out')


main()
