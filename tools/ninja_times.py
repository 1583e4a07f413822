#!/usr/bin/env python3
"""Sums a build's step times by folder from its ninja log, the figure the build's speed is judged by.

usage: ninja_times.py BUILD_FOLDER [DEPTH]   (DEPTH: the folder levels to group by, 2 when not given)

Each step counts once (its newest entry); a step that ninja logged under two names counts once. The
total is CPU time when the steps ran one a core, as a build with as many jobs as cores runs them.
"""
import collections
import os
import sys


def steps(log):
    newest = {}
    with open(log) as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, _, output, command_hash = fields[:5]
            newest[(command_hash, start, end)] = (int(end) - int(start), output)
    return newest.values()


def folder_of(output, build, depth):
    if os.path.isabs(output):
        output = os.path.relpath(output, build)
    parts = output.split("/")
    # Object files sit under CMakeFiles/<target>.dir: the folder is the part before it.
    if "CMakeFiles" in parts:
        parts = parts[:parts.index("CMakeFiles")]
    else:
        parts = parts[:-1]
    return "/".join(parts[:depth]) or "."


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = sys.argv[1]
    depth = int(sys.argv[2]) if len(sys.argv) == 3 else 2
    totals = collections.Counter()
    for ms, output in steps(os.path.join(build, ".ninja_log")):
        totals[folder_of(output, build, depth)] += ms
    for folder, ms in totals.most_common():
        print(f"{ms / 60000:8.1f}  {folder}")
    print(f"{sum(totals.values()) / 60000:8.1f}  all (CPU minutes)")


if __name__ == "__main__":
    main()
