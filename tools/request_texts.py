"""Request texts typed by hand in src/, outside the one writer (src/comm/request_text.cpp).

    python3 tools/request_texts.py           lists every hand-typed request text it finds, file:line
    python3 tools/request_texts.py --check   the same; fails when it finds one

Every request text ("[<instance>]\\r\\nid=<id>\\r\\nreqctrl=…\\r\\nctrlcount=N\\r\\nctrlid_0=…") is written
by VZRequestText, which refuses a value that would add a key line of its own. A hand-typed text is told by
a string literal, outside comments, holding a request's key line: "]\\r\\nid=" or "\\r\\nid=" anywhere, or
"ctrlid_", "ctrlcount=", "reqctrl=" or "reqtype=" at the literal's start or after "\\n", followed by a
number, a format's place ("%d", "%1"), the line's end or the literal's end. A query string's
"reqtype=cc_query…" is not a key line; a key looked up by its start (startsWith("ctrlid_")) is read, not
written.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WRITER = "src/comm/request_text.cpp"
LITERAL = re.compile(r'(?:\b(?:u8|u|U|L))?"((?:[^"\\\n]|\\.)*)"')
KEY_LINES = [
    re.compile(r"\]\\r\\nid="),
    re.compile(r"\\r\\nid="),
    re.compile(r"(?:^|\\n)(?:ctrlid_|ctrlcount=|reqctrl=|reqtype=)(?:[0-9%]|\\r|$)"),
]
# A key named to be read, not written.
READ_BEFORE = re.compile(
    r"(?:(?:startsWith|rfind|find|indexOf|contains)\(\s*(?:QLatin1String\(|QStringLiteral\()?|QLatin1String\s+\w+\()\s*$"
)


def without_comments(text):
    """The text with its comments blanked (lines kept), string and character literals as they are."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def findings(rel, text):
    found = []
    for number, line in enumerate(without_comments(text).split("\n"), 1):
        for match in LITERAL.finditer(line):
            body = match.group(1)
            if READ_BEFORE.search(line[: match.start()]):
                continue
            if any(pattern.search(body) for pattern in KEY_LINES):
                found.append((rel, number, line.strip()))
                break
    return found


def scan():
    found = []
    for base, dirs, files in os.walk(os.path.join(ROOT, "src")):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(base, name)
            rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
            if rel == WRITER:
                continue
            with open(path, encoding="utf-8") as f:
                found += findings(rel, f.read())
    return found


def main(argv):
    check = "--check" in argv[1:]
    found = scan()
    for rel, line, text in found:
        print("%s:%d: a request text typed by hand: %s" % (rel, line, text))
    if found and check:
        print("%d request texts are typed by hand; write them with VZRequestText (comm/request_text.h)" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
