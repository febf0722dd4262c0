#!/usr/bin/env python3
"""Merges language files: every line of every input, one line per key (the last input
wins), sorted by key, written with CRLF in Windows-1252. Used to resolve merges of
data/English.lng: tools/merge-lng.py out.lng in1.lng in2.lng ..."""
import sys

out, inputs = sys.argv[1], sys.argv[2:]
lines = {}
for path in inputs:
    with open(path, encoding="cp1252", newline="") as f:
        for raw in f.read().replace("\r\n", "\n").split("\n"):
            if len(raw) < 41 or raw.startswith(("<<<<<<<", "=======", ">>>>>>>")):
                continue
            key = raw[31:41].rstrip()
            lines[key] = raw
with open(out, "w", encoding="cp1252", newline="") as f:
    for key in sorted(lines):
        f.write(lines[key] + "\r\n")
