#!/usr/bin/env python3
"""Writes cbas.db, the seed statistics database, from sources/cbas_schema.sql: empty tables only.

usage: cbas.db.py OUTPUT BUNDLE_SOURCE_FOLDER
"""
import os
import sqlite3
import sys


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    with open(os.path.join(folder, "sources", "cbas_schema.sql"), encoding="utf-8") as f:
        schema = f.read()
    partial = output + ".part"
    for path in (partial, partial + "-journal"):
        if os.path.exists(path):
            os.remove(path)
    db = sqlite3.connect(partial)
    db.executescript(schema)
    db.commit()
    db.close()
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv[1:])
