#!/usr/bin/env python3
"""Writes a UTF-8 source text as the UTF-16LE file the app reads, with CR LF line ends.

usage: text16.py [--bom] SOURCE OUTPUT
"""
import sys


def main(argv):
    bom = "--bom" in argv
    args = [a for a in argv if a != "--bom"]
    if len(args) != 2:
        sys.exit(__doc__)
    source, output = args
    with open(source, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    data = text.encode("utf-16-le")
    if bom:
        data = b"\xff\xfe" + data
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
