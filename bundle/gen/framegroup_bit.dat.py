#!/usr/bin/env python3
"""Writes framegroup_bit.dat, the frame-id groups, from sources/framegroup_bit.txt.

usage: framegroup_bit.dat.py OUTPUT BUNDLE_SOURCE_FOLDER

The file is UTF-16LE behind the byte-order mark FF FE. Each group is its "market:pageid" units joined by
the unit separator, followed by the group separator and CR LF. The separators are texts 104 (groups),
105 (units) and 111 (market and page id) of text16/string.dat, which the app splits the file with.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from bundle_strings import separators  # noqa: E402


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    group_sep, unit_sep, pair_sep = separators(folder, (104, 105, 111))
    groups = []
    with open(os.path.join(folder, "sources", "framegroup_bit.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            units = []
            for unit in line.split(","):
                market, colon, page = unit.strip().partition(":")
                if not colon or not market.isdigit() or not page.isdigit():
                    sys.exit("framegroup_bit.txt:%d: a unit is market:pageid: %r" % (number, unit))
                if int(market) > 254 or int(page) < 1:
                    sys.exit("framegroup_bit.txt:%d: market 0..254 and page id above 0: %r" % (number, unit))
                units.append(market + pair_sep + page)
            if len(units) < 2:
                sys.exit("framegroup_bit.txt:%d: a group needs two units or more" % number)
            groups.append(unit_sep.join(units) + group_sep + "\r\n")
    with open(output, "wb") as f:
        f.write(b"\xff\xfe" + "".join(groups).encode("utf-16-le"))


if __name__ == "__main__":
    main(sys.argv[1:])
