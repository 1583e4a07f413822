#!/usr/bin/env python3
"""Writes idconvertor.dat, the id tables, from sources/idconvertor.dat.txt.

usage: idconvertor.dat.py OUTPUT BUNDLE_SOURCE_FOLDER

The file is 8-bit text of tagged sections ("<name>" ... "</name>") whose lines end in CR LF. Lines of the
source starting with "#" and blank lines are left out; the rest are written as they stand. Each line inside a
section must split into exactly a key and a value at ":" ("::" in comid_url), or the app would skip it.
"""
import os
import sys

SECTIONS = [
    "techs_stock", "techs_def_stock", "techs_market", "techs_vip", "techs_default", "techs",
    "techs_orderid", "relid_stock", "relid_cls_stock", "relid_market", "relid_vip", "relid_negate",
    "relid", "focusid_stock", "focusid_market", "focusid_vip", "focusid", "tech_dataid", "reqid",
    "comid_url", "special_id",
]


def pieces(text, sep):
    return [p for p in text.split(sep) if p]


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    source = os.path.join(folder, "sources", "idconvertor.dat.txt")
    lines = []
    section = None
    seen = set()
    with open(source, encoding="ascii") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\r\n")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{source}:{number}"
            if line.startswith("</"):
                if section is None or line != f"</{section}>":
                    sys.exit(f"{where}: unexpected closing tag {line}")
                section = None
            elif line.startswith("<"):
                name = line[1:-1]
                if section is not None or not line.endswith(">") or name not in SECTIONS:
                    sys.exit(f"{where}: unexpected opening tag {line}")
                if name in seen:
                    sys.exit(f"{where}: section {name} given twice (only the first would be read)")
                seen.add(name)
                section = name
            elif section is None:
                sys.exit(f"{where}: line outside a section")
            elif len(pieces(line, "::" if section == "comid_url" else ":")) != 2:
                sys.exit(f"{where}: a line must be one key and one value")
            lines.append(line)
    if section is not None:
        sys.exit(f"{source}: section {section} is not closed")
    with open(output, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1:])
