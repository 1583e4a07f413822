#!/usr/bin/env python3
"""Writes hotkey_bit.dat, the frame switches, from sources/hotkey_bit.txt.

usage: hotkey_bit.dat.py OUTPUT BUNDLE_SOURCE_FOLDER

The file is UTF-16LE behind the byte-order mark FF FE. Each record is its fields (label, name, first
number, second number and an optional text) joined by the field separator, followed by the record
separator and CR LF. The separators are texts 104 (records) and 105 (fields) of text16/string.dat, which
the app splits the file with.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bundle_strings import separators  # noqa: E402


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    record_sep, field_sep = separators(folder, (104, 105))
    records = []
    with open(os.path.join(folder, "sources", "hotkey_bit.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [field.strip() for field in line.split(",")]
            if len(fields) not in (4, 5) or not fields[1]:
                sys.exit("hotkey_bit.txt:%d: label,name,first,second[,text]" % number)
            if not fields[2].isdigit() or not fields[3].isdigit():
                sys.exit("hotkey_bit.txt:%d: the numbers are decimal" % number)
            if any(record_sep in field for field in fields):
                sys.exit("hotkey_bit.txt:%d: a field may not hold the record separator" % number)
            records.append(field_sep.join(fields) + record_sep + "\r\n")
    with open(output, "wb") as f:
        f.write(b"\xff\xfe" + "".join(records).encode("utf-16-le"))


if __name__ == "__main__":
    main(sys.argv[1:])
