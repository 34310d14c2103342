#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check the structure of Weapon.cfg and CriticalHit.cfg in a data folder.

Usage: tools/check-tables.py [data folder]   (default: data/sample)

Weapon.cfg: every line that is not empty and not a ";" comment has five
TAB-separated fields: a name, a size S/M/L, a type B/S/P/B/S/B/P/S/P and two
damage texts (NdS, NdS+M, or a plain number). Names must be unique.

CriticalHit.cfg: exactly 558 lines, nine blocks of 62. The reader takes
table t, group a, severity s from line 62*t + 12*a + 2 + s, so every such
line must be a real description and every other line a title.

Both files: LF line ends, a final newline, no trailing blanks.
Exit status 0 when all is well, 1 otherwise.
"""

import os
import re
import sys

SIZES = {"S", "M", "L"}
TYPES = {"B", "S", "P", "B/S", "B/P", "S/P"}
DAMAGE = re.compile(r"^(?:[1-9][0-9]*d([1-9][0-9]*)(?:\+[0-9]+)?|[0-9]+)$")
MIN_WEAPONS = 40

WEAPON_TYPES = ["Bludgeoning", "Slashing", "Piercing"]
TARGET_TYPES = ["Humanoids", "Animals", "Monsters"]
BLOCK = 62
TABLES = 9
GROUPS = 5
SEVERITIES = 11


class Report:
    def __init__(self):
        self.errors = 0

    def error(self, path, lineno, message):
        where = f"{path}:{lineno}" if lineno is not None else path
        print(f"{where}: {message}")
        self.errors += 1


def read_lines(path, report):
    """Return the file's lines (no terminators) after checking its line ends."""
    with open(path, "rb") as f:
        data = f.read()
    if b"\r" in data:
        report.error(path, None, "contains CR characters; lines must end in LF only")
    if data and not data.endswith(b"\n"):
        report.error(path, None, "last line has no final newline")
    try:
        text = data.decode("ascii")
    except UnicodeDecodeError as e:
        report.error(path, None, f"not plain ASCII ({e})")
        text = data.decode("latin-1")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for n, line in enumerate(lines, 1):
        if line != line.rstrip(" \t\r"):
            report.error(path, n, "trailing blank")
    return lines


def check_weapons(path, report):
    lines = read_lines(path, report)
    names = {}
    rows = 0
    for n, line in enumerate(lines, 1):
        if line == "" or line.startswith(";"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            report.error(path, n, f"expected 5 TAB-separated fields, found {len(fields)}")
            continue
        name, size, kind, small, large = fields
        if not name or name != name.strip():
            report.error(path, n, f"bad name {name!r}")
        if name in names:
            report.error(path, n, f"name {name!r} repeats line {names[name]}")
        names[name] = n
        if size not in SIZES:
            report.error(path, n, f"size {size!r} is not one of S, M, L")
        if kind not in TYPES:
            report.error(path, n, f"type {kind!r} is not one of {', '.join(sorted(TYPES))}")
        for label, text in (("small/medium", small), ("large", large)):
            if not DAMAGE.match(text):
                report.error(path, n, f"{label} damage {text!r} is not NdS, NdS+M or a number")
        rows += 1
    if rows < MIN_WEAPONS:
        report.error(path, None, f"only {rows} weapons, want at least {MIN_WEAPONS}")
    return rows


def description_line(table, group, severity):
    return BLOCK * table + 12 * group + 2 + severity


def check_critical(path, report):
    lines = read_lines(path, report)
    want = BLOCK * TABLES
    if len(lines) != want:
        report.error(path, None, f"{len(lines)} lines, want {want}")
        if len(lines) < want:
            return 0
    picked = set()
    seen = {}
    for t in range(TABLES):
        weapon, target = WEAPON_TYPES[t // 3], TARGET_TYPES[t % 3]
        title = lines[BLOCK * t]
        if not (title.startswith("===") and weapon in title and target in title):
            report.error(path, BLOCK * t + 1,
                         f"block {t} title should name {weapon} and {target}: {title!r}")
        for a in range(GROUPS):
            head = BLOCK * t + 12 * a + 2
            if not lines[head].startswith(f"--- Group {a}:"):
                report.error(path, head + 1, f"table {t} group {a} title expected: {lines[head]!r}")
            for s in range(1, SEVERITIES + 1):
                i = description_line(t, a, s)
                picked.add(i)
                text = lines[i]
                where = f"table {t} group {a} severity {s}"
                if not text.strip():
                    report.error(path, i + 1, f"{where} is empty")
                elif text.startswith(("===", "---")):
                    report.error(path, i + 1, f"{where} looks like a title: {text!r}")
                elif ": " not in text:
                    report.error(path, i + 1, f"{where} has no 'injury: effects' form: {text!r}")
                if "\t" in text:
                    report.error(path, i + 1, f"{where} contains a TAB")
                if text in seen:
                    report.error(path, i + 1, f"{where} repeats line {seen[text] + 1}")
                seen.setdefault(text, i)
    for i in range(min(len(lines), want)):
        if i not in picked and not lines[i].strip():
            report.error(path, i + 1, "title line is empty")
    return len(picked)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sample")
    report = Report()
    weapons = check_weapons(os.path.join(folder, "Weapon.cfg"), report)
    descriptions = check_critical(os.path.join(folder, "CriticalHit.cfg"), report)
    if report.errors:
        print(f"{report.errors} problem(s) found")
        return 1
    print(f"ok: {weapons} weapons, {descriptions} critical descriptions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
