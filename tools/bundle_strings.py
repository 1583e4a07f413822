"""Reads texts by id from the bundle's string table source (text16/string.dat), for generators whose
files the app splits with configured separator texts."""
import os
import sys


def separators(folder, ids):
    texts = {}
    with open(os.path.join(folder, "text16", "string.dat"), encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\r\n").partition("=")
            if sep and key.isdigit():
                texts[int(key)] = value
    missing = [i for i in ids if not texts.get(i)]
    if missing:
        sys.exit("string.dat lacks separator texts %s" % missing)
    return [texts[i] for i in ids]
