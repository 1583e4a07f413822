#!/usr/bin/env python3
"""Writes simple_config.dat, the page-id twin blocks, from sources/simple_config.dat.txt.

usage: simple_config.dat.py OUTPUT BUNDLE_SOURCE_FOLDER

The file is 8-bit (ASCII) text with CR LF line ends; "#" lines of the source are left out. It must stay
below 32767 bytes and hold no NUL byte.
"""
import os
import sys

LIMIT = 32767


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    lines = []
    with open(os.path.join(folder, "sources", "simple_config.dat.txt"), encoding="ascii") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if line.startswith("#"):
                continue
            lines.append(line)
    data = "".join(line + "\r\n" for line in lines).encode("ascii")
    if len(data) >= LIMIT or b"\0" in data:
        sys.exit("simple_config.dat: too long or holds a NUL byte")
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
