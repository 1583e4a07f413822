#!/usr/bin/env python3
"""Writes cookie.dat, the configuration-file manifest, from sources/cookie.dat.txt.

usage: cookie.dat.py OUTPUT BUNDLE_SOURCE_FOLDER

The manifest is 8-bit text: the records of the source (one per line, "#" lines and blank lines
left out, surrounding blanks trimmed) joined by ";" with no line ends.
"""
import os
import sys


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    records = []
    with open(os.path.join(folder, "sources", "cookie.dat.txt"), encoding="ascii") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if ";" in line:
                sys.exit("cookie.dat.txt: a record may not hold ';': " + line)
            records.append(line)
    with open(output, "wb") as f:
        f.write(";".join(records).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1:])
