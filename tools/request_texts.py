"""Request texts built by hand in src/, outside the one writer (src/comm/request_text.*) and its reader
(src/kit/request_sections.*).

    python3 tools/request_texts.py           lists every hand-built request text it finds, file:line
    python3 tools/request_texts.py --check   the same; fails when it finds one

A request text is "key=value" lines ended by CR LF ("[<instance>]\\r\\nid=<id>\\r\\nreqctrl=…\\r\\n
ctrlcount=N\\r\\nctrlid_0=…"). Every one is written by VZRequestText, which refuses a value that would add
a key line of its own. The check looks at each statement (outside comments) for the practice, however it is
spelt:
- a string literal holding a key line and its CR LF ("ScreenWidth=320\\r\\n", "\\r\\nudid=", "%1=%2\\r\\n");
- a literal holding a request key line's start ("ctrlid_", "ctrlvalue_%1=", "id=" or "reqctrl=" at the
  literal's start or after a line break, then a number, a format's place or the end);
- a literal naming a request key ("reqctrl", "ctrlcount", "ctrlvalue_") anywhere but as the key of a
  writer's line(): a key kept in a constant, joined with "=", passed through arg();
- a statement that joins "=" with a line end (a CR LF literal, or a name such as kCrLf or kLineEnd).
A literal a reader looks for (find, startsWith, ==, contains …) is read, not written. A query string's
"reqtype=cc_query…" is not a key line.

TEXTS_NOT_SENT names the few files whose key=value lines are texts of their own that never go to a server,
each with what it is.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN_FILES = {
    "src/comm/request_text.cpp",
    "src/comm/request_text.h",
    "src/kit/request_sections.cpp",
    "src/kit/request_sections.h",
}
TEXTS_NOT_SENT = {
    "src/app/app_customisation.cpp": "the app-information alert's text, shown and never sent",
    "src/app/app_events.cpp": "the app-information alert's text, shown and never sent",
    "src/services/push_manager.cpp": "the push diagnostics alert, shown and never sent",
}

LITERAL = re.compile(r'(?:\b(?:u8|u|U|L))?"((?:[^"\\\n]|\\.)*)"')
KEY = r"(?:[A-Za-z_]\w*|%\d+)"
LITERAL_KEY_LINES = [
    re.compile(r"(?:^|\\n)" + KEY + r"=[^\s\"]*\\r\\n"),
    re.compile(r"\\r\\n" + KEY + r"="),
    re.compile(r"(?:^|\\n|\])(?:ctrlid_|ctrlvalue_)"),
    re.compile(r"(?:^|\\n)(?:ctrlcount|reqctrl|reqCtrl|reqtype|id)=(?:[0-9%]|\\r|$)"),
]
REQUEST_KEY = re.compile(r"^(?:ctrlid_?|ctrlvalue_?|ctrlcount|reqctrl|reqCtrl|reqtype)=?$")
EQUALS = re.compile(r"""(?:\b(?:u8|u|U|L))?(?:"="|'=')""")
LINE_END_NAME = re.compile(r"\b\w*(?:CrLf|CRLF|LineEnd|LINE_END)\w*\b")
# The key of a writer's line: the writer checks it.
WRITER_KEY = re.compile(r"\.(?:line)\(\s*$")
# A key named to be read, not written.
READ_BEFORE = re.compile(
    r"(?:\b(?:startsWith|endsWith|rfind|find|indexOf|contains|Find|ControlValue|compare)\(\s*"
    r"(?:QLatin1String\(|QStringLiteral\()?|==\s*(?:QLatin1String\(|QStringLiteral\()?|QLatin1String\s+\w+\()\s*$"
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


def statements(text):
    """(first line, text) of each statement: the comment-free text cut at ';', '{' and '}' outside literals."""
    clean = without_comments(text)
    found, piece = [], []
    line, first = 1, 1
    i, n = 0, len(clean)
    while i < n:
        c = clean[i]
        if c in "\"'":
            j = i + 1
            while j < n and clean[j] != c and clean[j] != "\n":
                j += 2 if clean[j] == "\\" else 1
            piece.append(clean[i : j + 1])
            i = j + 1
            continue
        if c in ";{}":
            found.append((first, "".join(piece)))
            piece, first = [], line
        else:
            if c == "\n":
                line += 1
                if not "".join(piece).strip():
                    first = line
            piece.append(c)
        i += 1
    found.append((first, "".join(piece)))
    return found


def why_built(statement):
    """What in the statement builds a request text by hand, or None."""
    literals = list(LITERAL.finditer(statement))
    for match in literals:
        body = match.group(1)
        before = statement[: match.start()]
        if READ_BEFORE.search(before):
            continue
        if any(pattern.search(body) for pattern in LITERAL_KEY_LINES):
            return "a key line in a literal"
        if REQUEST_KEY.match(body) and not WRITER_KEY.search(before):
            return "a request key outside the writer"
    if EQUALS.search(statement) and (
        any("\\r\\n" in m.group(1) for m in literals) or LINE_END_NAME.search(statement)
    ):
        return "a key=value line joined by hand"
    return None


def findings(rel, text):
    found = []
    for number, statement in statements(text):
        why = why_built(statement)
        if why:
            found.append((rel, number, why, " ".join(statement.split())[:160]))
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
            if rel in OWN_FILES or rel in TEXTS_NOT_SENT:
                continue
            with open(path, encoding="utf-8") as f:
                found += findings(rel, f.read())
    return found


def main(argv):
    check = "--check" in argv[1:]
    found = scan()
    for rel, line, why, text in found:
        print("%s:%d: a request text built by hand (%s): %s" % (rel, line, why, text))
    if found and check:
        print("%d request texts are built by hand; write them with VZRequestText (comm/request_text.h)" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
