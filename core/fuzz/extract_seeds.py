#!/usr/bin/env python3
"""Writes one seed per function found in real crate sources: the argument
line, then the function with the attributes and doc comments above it.

Usage: extract_seeds.py OUT_DIR SOURCE_DIR... (e.g. /usr/share/cargo/registry/memchr-*)
"""
import pathlib
import re
import sys

START = re.compile(r"^\s*(pub(\([^)]*\))?\s+)?(const\s+)?(async\s+)?(unsafe\s+)?(extern\s+\"[^\"]*\"\s+)?fn\s")
ABOVE = re.compile(r"^\s*(#\[|///|//!)")


def body_end(text, i):
    """Index after the brace group that starts at or after i, or -1."""
    depth = 0
    while i < len(text):
        c = text[i]
        if text.startswith("//", i):
            i = text.find("\n", i)
            if i < 0:
                return -1
            continue
        if c == '"':
            i += 1
            while i < len(text) and text[i] != '"':
                i += 2 if text[i] == "\\" else 1
        elif c == ";" and depth == 0:
            return -1
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return -1


def functions(text):
    lines = text.splitlines(keepends=True)
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line))
    for n, line in enumerate(lines):
        if not START.match(line):
            continue
        first = n
        while first > 0 and ABOVE.match(lines[first - 1]):
            first -= 1
        end = body_end(text, offsets[n])
        if end > 0 and end - offsets[first] < 4000:
            yield text[offsets[first]:end]


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    count = 0
    for root in sys.argv[2:]:
        for path in sorted(pathlib.Path(root).rglob("*.rs")):
            for fn in functions(path.read_text(errors="replace")):
                (out / f"crate-{count:04d}.rs").write_text("native_fn\n" + fn + "\n")
                count += 1
    print(f"{count} seeds")


main()
