#!/usr/bin/env python3
"""Writes tolva.db, the seed stock-list database, from sources/tolva_schema.sql, the well-known
securities of sources/stocklist_known.txt, the code ranges and name parts of
sources/stocklist_generated.txt and the pinyin table sources/pinyin.txt.

usage: tolva.db.py OUTPUT BUNDLE_SOURCE_FOLDER

The same sources always give the same rows: codes and names are picked in the order of a SHA-256 of
their text, never by a random generator. Rows go in by market, then code. "jw_version" gets a row
"stocklist" and one per market of the list and of text16/updatemarket.cfg.
"""
import hashlib
import os
import re
import sqlite3
import sys

MARKET_ORDER = {"17": 2, "33": 1}
KEYPAD = {c: d for d, letters in zip("23456789", ["abc", "def", "ghi", "jkl", "mno", "pqrs", "tuv", "wxyz"])
          for c in letters}


def fail(message):
    sys.exit("tolva.db.py: " + message)


def content_lines(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if line and not line.startswith("#"):
                yield number, line


def read_pinyin(path):
    table = {}
    for number, line in content_lines(path):
        parts = line.split()
        text, syllables = parts[0], parts[1:]
        if len(syllables) != len(text) or not all(s.isalpha() and s.islower() for s in syllables):
            fail("pinyin.txt:%d: one lower-case syllable per character: %s" % (number, line))
        table[text] = syllables
    return table


def initials(name, table):
    longest = max(len(key) for key in table)
    out = []
    i = 0
    while i < len(name):
        c = name[i]
        if c.isascii():
            if c.isalnum():
                out.append(c.upper())
            i += 1
            continue
        for size in range(min(longest, len(name) - i), 0, -1):
            word = name[i:i + size]
            if word in table:
                out.extend(s[0].upper() for s in table[word])
                i += size
                break
        else:
            fail("no pinyin for %r in %r" % (c, name))
    return "".join(out)


def keypad(text):
    return "".join(KEYPAD.get(c, c) for c in text.lower())


def ordered(items, salt):
    return sorted(items, key=lambda item: hashlib.sha256((salt + ":" + item).encode("utf-8")).hexdigest())


def read_generated(path):
    sections = {}
    current = None
    for number, line in content_lines(path):
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
            sections[current] = []
        elif current is None:
            fail("stocklist_generated.txt:%d: text before the first section" % number)
        else:
            sections[current].append((number, line))
    for name in ("version", "ranges", "places", "industries", "funds"):
        if name not in sections:
            fail("stocklist_generated.txt: no [%s] section" % name)
    words = {name: [w for _, line in sections[name] for w in line.split()]
             for name in ("places", "industries", "funds")}
    version = int(sections["version"][0][1])
    ranges = []
    for number, line in sections["ranges"]:
        market, first, last, count, kind = line.split()
        head, low = split_code(first)
        head_last, high = split_code(last)
        if low is None or high is None or head != head_last or len(low) != len(high) or int(low) > int(high):
            fail("stocklist_generated.txt:%d: bad range" % number)
        ranges.append((market, first, last, int(count), kind, number))
    return version, ranges, words


def read_known(path):
    rows = {}
    for number, line in content_lines(path):
        parts = line.split()
        if len(parts) != 3 or not parts[0].isdigit():
            fail("stocklist_known.txt:%d: market, code, name: %s" % (number, line))
        market, code, name = parts
        if (market, code) in rows:
            fail("stocklist_known.txt:%d: %s listed twice in market %s" % (number, code, market))
        rows[(market, code)] = name
    return rows


def update_markets(folder):
    path = os.path.join(folder, "text16", "updatemarket.cfg")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    value = text.split("=")[1] if "=" in text else ""
    return [str(int(piece)) for piece in value.split(",") if piece.strip()]


class Names:
    """Hands out the names of the generated kinds, each name once per scope."""

    def __init__(self, words, known):
        places, industries, funds = words["places"], words["industries"], words["funds"]
        self.pools = {
            "company": ordered([p + i for p in places for i in industries], "company"),
            "b-sh": ordered([p + "B股" for p in places], "b-sh"),
            "b-sz": ordered(sorted({p[0] + i[0] + "B" for p in places for i in industries}), "b-sz"),
            "fund": ordered(["基金" + f for f in funds], "fund"),
            "etf": ordered([i + "ETF" for i in industries], "etf"),
            "index-sh": ordered(["上证" + i for i in industries], "index-sh"),
            "index-sz": ordered(["深证" + i for i in industries], "index-sz"),
        }
        self.known = set(known.values())
        self.next = {}
        self.bonds = {}

    def take(self, kind, market):
        if kind == "bond":
            n = self.bonds.get(market, 0)
            self.bonds[market] = n + 1
            return "%02d国债%02d" % (10 + n // 8, n % 8 + 1)
        pool = self.pools.get(kind)
        if pool is None:
            fail("unknown kind of name: " + kind)
        # Companies are unique over every market; the other kinds within theirs.
        scope = (kind, "" if kind == "company" else market)
        i = self.next.get(scope, 0)
        while i < len(pool) and pool[i] in self.known:
            i += 1
        if i >= len(pool):
            fail("too few name parts for the %s codes of market %s" % (kind, market))
        self.next[scope] = i + 1
        return pool[i]


def split_code(code):
    """A code's letter head ("1A" of "1A0011", "" for plain digits) and its number part; None when neither."""
    m = re.match(r"^(\d[A-Z]+)?(\d+)$", code)
    return (m.group(1) or "", m.group(2)) if m else ("", None)


def build_rows(folder):
    sources = os.path.join(folder, "sources")
    table = read_pinyin(os.path.join(sources, "pinyin.txt"))
    known = read_known(os.path.join(sources, "stocklist_known.txt"))
    version, ranges, words = read_generated(os.path.join(sources, "stocklist_generated.txt"))
    names = Names(words, known)
    rows = dict(known)
    for market, first, last, count, kind, number in ranges:
        head, low = split_code(first)
        high = split_code(last)[1]
        width = len(low)
        codes = [head + str(c).zfill(width) for c in range(int(low), int(high) + 1)]
        free = [code for code in codes if (market, code) not in rows]
        if count > len(free):
            fail("stocklist_generated.txt:%d: fewer than %d free codes" % (number, count))
        for code in sorted(ordered(free, market)[:count]):
            rows[(market, code)] = names.take(kind, market)
    out = []
    for (market, code) in sorted(rows, key=lambda key: (int(key[0]), key[1])):
        name = rows[(market, code)]
        pinyin = initials(name, table)
        out.append((code, name, pinyin, market, MARKET_ORDER.get(market, 0), keypad(pinyin), keypad(code)))
    markets = sorted({row[3] for row in out} | set(update_markets(folder)), key=int)
    return out, version, markets


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    output, folder = argv
    rows, version, markets = build_rows(folder)
    with open(os.path.join(folder, "sources", "tolva_schema.sql"), encoding="utf-8") as f:
        schema = f.read()
    partial = output + ".part"
    for path in (partial, partial + "-journal"):
        if os.path.exists(path):
            os.remove(path)
    db = sqlite3.connect(partial)
    db.executescript(schema)
    db.executemany("INSERT INTO stocklist (code, name, pinyin, market, star, frequency, selfstock, "
                   "market_order, shortkey, code_skey) VALUES (?, ?, ?, ?, 0, 0, 0, ?, ?, ?)", rows)
    db.executemany("INSERT INTO jw_version (name, version) VALUES (?, ?)",
                   [("stocklist", version)] + [(m, version) for m in markets])
    db.commit()
    db.execute("VACUUM")
    db.close()
    os.replace(partial, output)


if __name__ == "__main__":
    main(sys.argv[1:])
