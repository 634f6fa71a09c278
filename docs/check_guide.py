#!/usr/bin/env python3
"""Checks that docs/guide.md and README.md show the example programs as they are: every block of C code
must stand, line for line, in the program of examples/ that the text before it names last, and, when the
folder of the built examples is given, every block of text must stand in what that program printed (its
file NAME.out there, as `make example` writes it; trailing blanks do not count).
Run it from the repository's root: python3 docs/check_guide.py [build/examples]"""
import os
import re
import sys

PAGES = ('docs/guide.md', 'README.md')
PROGRAM = re.compile(r'`examples/(\w+)\.c`')


def blocks(text):
    """Each fenced block as (kind, lines, the name of the program named last before it, line number)."""
    program = None
    lines = text.split('\n')
    i = 0
    while i < len(lines):
        fence = re.match(r'```(\w*)$', lines[i])
        if fence is None:
            named = PROGRAM.findall(lines[i])
            if named:
                program = named[-1]
            i += 1
            continue
        end = lines.index('```', i + 1)
        yield fence.group(1), lines[i + 1:end], program, i + 1
        i = end + 1


def contains(whole, part):
    part = [line.rstrip() for line in part]
    whole = [line.rstrip() for line in whole]
    return any(whole[k:k + len(part)] == part for k in range(len(whole) - len(part) + 1))


def check(page, outputs):
    """The faults of one page."""
    faults = []
    for kind, lines, program, number in blocks(open(page, encoding='utf-8').read()):
        if kind not in ('c', 'text'):
            continue
        if program is None:
            faults.append(f'{page}:{number}: no example program is named before this block')
            continue
        if kind == 'c':
            source = f'examples/{program}.c'
        elif outputs is None:
            continue
        else:
            source = os.path.join(outputs, f'{program}.out')
        if not os.path.exists(source):
            faults.append(f'{page}:{number}: {source} is missing')
        elif not contains(open(source, encoding='utf-8', errors='replace').read().split('\n'), lines):
            faults.append(f'{page}:{number}: this block does not stand in {source}')
    return faults


def main():
    outputs = sys.argv[1] if len(sys.argv) > 1 else None
    faults = []
    for page in PAGES:
        faults += check(page, outputs)
    for fault in faults:
        print(fault)
    if faults:
        sys.exit(1)
    print(f'The blocks of {" and ".join(PAGES)} stand in the examples' +
          (' and in what they printed.' if outputs else '.'))


if __name__ == '__main__':
    main()
