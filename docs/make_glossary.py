#!/usr/bin/env python3
"""Writes docs/glossary.md from the declarations in src/: every short upper-case name of a record or
routine, with the first sentence of the comment that explains it and the file that declares it.
Run it from the repository's root after adding or renaming such a name."""
import glob
import re

RECORD = re.compile(r'\s*inline\s+(?:constexpr\s+)?[\w:<>, ]+?\s+([A-Z][A-Z0-9]{2,9})\b[^(]*?;\s*(?:///<\s*(.*))?$')
ROUTINE = re.compile(
    r'\s*(?:\[\[[\w:, ]+\]\]\s*)?(?:inline\s+|constexpr\s+|static\s+)*[\w:<>,\*& ]+?\s+\*?&?([A-Z][A-Z0-9]{3,9})\(')


def first_sentence(text):
    match = re.search(r'\.\s+(?=[A-Z(`])', text)
    return (text[:match.start()] if match else text).rstrip('.')


def comment_above(lines, index):
    block = []
    while index >= 0 and lines[index].strip().startswith('///'):
        block.insert(0, lines[index].strip()[3:].strip())
        index -= 1
    return ' '.join(block)


def main():
    entries = {}
    paths = sorted(glob.glob('src/**/*.h', recursive=True)) + sorted(glob.glob('src/**/*.cpp', recursive=True))
    for path in paths:
        lines = open(path, encoding='utf-8').read().split('\n')
        for i, line in enumerate(lines):
            match = RECORD.match(line)
            doc = match.group(2) if match else None
            if not match:
                match = ROUTINE.match(line)
                if not match or 'QXTQ' in line or line.strip().startswith(('return', '//')):
                    continue
            name = match.group(1)
            doc = doc or comment_above(lines, i - 1)
            if doc and name not in entries:
                entries[name] = (first_sentence(doc), path)
    out = ['# Glossary', '',
           "The short upper-case names of the system's routines and records, with the file that declares "
           'each; the', 'declaration explains it in full. Everything else is spelled out where it stands.',
           'This page is written by `docs/make_glossary.py`.', '',
           '| name | what it is | where |', '|---|---|---|']
    out += [f'| `{name}` | {doc} | `{path}` |' for name, (doc, path) in sorted(entries.items())]
    with open('docs/glossary.md', 'w', encoding='utf-8') as page:
        page.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
