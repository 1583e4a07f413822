"""Protocol ids written as bare numbers in src/ and sim/, outside the headers that name them.

    python3 tools/protocol_ids.py           lists every bare protocol id it finds, file:line and why
    python3 tools/protocol_ids.py --check   the same; fails when it finds one

A protocol id (a request id, a "reqctrl" or "reqtype" value, a request type, a text id of a trading
answer) is named once, in its header under src/comm (request_ids.h, trade_request_ids.h,
trade_text_ids.h, packet_head.h, …), and the app and vz-sim use the name. Numbers mean many other things
in the code (sizes, colours, years, page ids, which share the protocol's ranges), so an id is told by
where it stands, outside comments:
  - a request text's key line in a string literal: "id=", "reqctrl=", "reqtype=" or "ctrlid_<n>=" at the
    literal's start or after "\\n", followed by digits (a literal whose id a static_assert ties to its name
    in the same file passes);
  - the value of a kinds table's protocol field or of such a member, by its name (PROTOCOL_FIELDS):
    ".protocolId = 1806", "config.requestId = 1814;", ".confirmTextIds = {3014}";
  - a comparison of such a field or of a text's id: "protocolId == 2010", "GetTextId() != 3055";
  - vz-sim's business table: "table.Add(2010, …)", "table.Find(…)";
  - a trading page's text rows: "Row(3004, …)", "VZTradeConfirmRow(3024, …)", "{3004, TradeTextAction::",
    "formRows({3004, …}", "for (int id : {3004, …})";
  - an array of text ids: "kText…[] = {3005, …}";
  - a text id named again outside its header: "constexpr int kLockTextInfo = 3089;".
Numbers under 100 (row indexes, -1 for none) are left alone. Tests may write ids as numbers.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("src", "sim")
# The headers that name the ids.
HEADERS = {
    "src/comm/packet_head.h",
    "src/comm/request_ids.h",
    "src/comm/trade_request_ids.h",
    "src/comm/trade_field_ids.h",
    "src/comm/trade_text_ids.h",
    "src/comm/data_ids.h",
    "src/comm/account_ids.h",
}
# Members and fields that hold a protocol id, in the kinds tables and the request configurations.
PROTOCOL_FIELDS = (
    "protocolId|requestId|orderId|marketId|confirmId|queryId|changeId|transferId|commitId|searchFrameId|"
    "textId|confirmTextId|confirmTextIds|reqctrl|reqCtrl|reqtype|reqType|requestType"
)
NUMBER = r"(0[xX][0-9a-fA-F]+|\d+)"

PATTERNS = [
    ("request text", re.compile(r'(?:"|\\n)(?:id|reqctrl|reqtype|ctrlid_\d+)=(\d+)')),
    ("protocol field", re.compile(r"\b(?:%s) = \{?\s*%s" % (PROTOCOL_FIELDS, NUMBER))),
    ("comparison", re.compile(r"\b(?:%s|GetTextId\(\)|GetRequestId\(\))\s*[!=]=\s*%s" % (PROTOCOL_FIELDS, NUMBER))),
    ("comparison", re.compile(r"%s\s*[!=]=\s*(?:\w+\.)?(?:%s|GetTextId\(\))\b" % (NUMBER, PROTOCOL_FIELDS))),
    ("business table", re.compile(r"\btable\.(?:Add|AddSealed|Find)\(\s*%s" % NUMBER)),
    ("text row", re.compile(r"\b(?:Row|VZTradeConfirmRow)\(\s*%s\s*," % NUMBER)),
    ("text row", re.compile(r"\{\s*%s\s*,\s*TradeTextAction::" % NUMBER)),
    ("text id named outside its header", re.compile(r"\bconstexpr\s+[\w:]+\s+k\w*Text\w*\s*=\s*(30\d\d)\b")),
]
# Brace lists whose every number is a text id.
LISTS = [
    ("text row", re.compile(r"\bformRows\(\s*\{([^}]*)\}")),
    ("text row", re.compile(r"\bfor\s*\(\s*(?:const\s+)?(?:int|long|int32_t|auto)\s+\w*[iI]d\s*:\s*\{([^}]*)\}")),
    ("text ids", re.compile(r"\bkText\w*\[\]\s*=\s*\{([^}]*)\}")),
    ("protocol field", re.compile(r"\b(?:%s) = \{([^}]*)\}" % PROTOCOL_FIELDS)),
]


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


def value(number):
    return int(number, 16) if number.lower().startswith("0x") else int(number)


def findings(rel, text):
    code = without_comments(text)
    tied = {int(m) for m in re.findall(r"static_assert\(\s*k\w+\s*==\s*(\d+)", code)}
    found = []
    for number, line in enumerate(code.split("\n"), 1):
        for why, pattern in PATTERNS:
            for match in pattern.finditer(line):
                id = value(match.group(1))
                if id < 100 or (why == "request text" and id in tied):
                    continue
                found.append((rel, number, why, id, line.strip()))
        for why, pattern in LISTS:
            for match in pattern.finditer(line):
                for literal in re.findall(r"(?<![\w.])%s(?![\w.])" % NUMBER, match.group(1)):
                    if value(literal) >= 100:
                        found.append((rel, number, why, value(literal), line.strip()))
    return found


def scan():
    found = []
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
                if rel in HEADERS:
                    continue
                with open(path, encoding="utf-8") as f:
                    found += findings(rel, f.read())
    return sorted(set(found))


def main(argv):
    check = "--check" in argv[1:]
    found = scan()
    for rel, line, why, id, text in found:
        print("%s:%d: %s: %d written as a number: %s" % (rel, line, why, id, text))
    if found and check:
        print("%d protocol ids are written as numbers; name each in its header under src/comm" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
