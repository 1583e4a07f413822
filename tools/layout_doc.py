"""The folder map of docs/layout.md, written from the tree: each folder's targets, the libraries of ours
it links, its files and the classes each header declares. Only the one short line a folder saying what
lives there is written by hand, in the folder table's last column; a run keeps it.

    python3 tools/layout_doc.py           writes the folder table and the class list of docs/layout.md
    python3 tools/layout_doc.py --check   changes nothing; fails, naming the fault, when the doc is not
                                          what it writes, a folder has no line yet, a line is long, or a
                                          line names a class or file its folder does not hold

A folder is one of src/ or sim/ with sources or targets of its own, or one of the other top folders. A new folder
gets a placeholder line that --check reports until someone writes the line.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYOUT = os.path.join(ROOT, "docs", "layout.md")
TABLE = ("<!-- folders: written by tools/layout_doc.py; only the last column is hand-written -->",
         "<!-- end of folders -->")
CLASSES = ("<!-- classes: written by tools/layout_doc.py -->", "<!-- end of classes -->")
TREES = ("src", "sim")  # a row for each of their folders with sources
TOPS = ("bundle", "tests", "bench", "fuzz")  # one row each, their files counted through
PLACEHOLDER = "**no line yet: write what lives here**"
LONGEST_LINE = 160
MOST_LINKS = 6  # the program links every page layer: the first few are shown
SOURCE = (".h", ".cpp")

TARGET = re.compile(r"\b(vz_layer|add_library|add_executable|add_custom_target)\s*\(\s*([\w-]+)([^)]*)\)")
LINKS = re.compile(r"\btarget_link_libraries\s*\(\s*([\w-]+)([^)]*)\)")
DECLARED = re.compile(r"^(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)[^;{()]*\{", re.M)
NAMED = re.compile(r"`([^`]+)`")


def cmake_text(folder):
    path = os.path.join(ROOT, folder, "CMakeLists.txt")
    if not os.path.isfile(path):
        return ""
    with open(path, encoding="utf-8", errors="replace") as f:
        return re.sub(r"#[^\n]*", "", f.read())


def targets(folder):
    """[(target, kind, [our libraries it links])] as the folder's CMakeLists.txt declares them."""
    text = cmake_text(folder)
    found, ours = [], {}
    for call, name, rest in TARGET.findall(text):
        if name.startswith("$"):
            continue
        words = rest.split()
        if call == "vz_layer":
            name, kind = "vz_" + name, "library"
            ours[name] = words[words.index("DEPS") + 1 :] if "DEPS" in words else []
        elif call == "add_executable":
            kind = "program"
        elif call == "add_custom_target":
            kind = "files"
        else:
            kind = "plugin" if "MODULE" in words else "library"
        found.append([name, kind])
        ours.setdefault(name, [])
    for name, rest in LINKS.findall(text):
        if name in ours:
            ours[name] += [w for w in rest.split() if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
    return [(name, kind, [d for d in dict.fromkeys(ours[name]) if d.startswith("vz_")]) for name, kind in found]


def sources(folder, through=False):
    path = os.path.join(ROOT, folder)
    if through:
        return sorted(os.path.relpath(os.path.join(d, f), path) for d, _, files in os.walk(path) for f in files
                      if f.endswith(SOURCE))
    return sorted(f for f in os.listdir(path) if f.endswith(SOURCE) and os.path.isfile(os.path.join(path, f)))


def folders():
    """Every folder the map has a row for, in the tree's order."""
    found = []
    for tree in TREES:
        for folder, subfolders, _ in os.walk(os.path.join(ROOT, tree)):
            subfolders.sort()
            relative = os.path.relpath(folder, ROOT)
            if sources(relative) or targets(relative):
                found.append(relative)
    return found + [top for top in TOPS if os.path.isdir(os.path.join(ROOT, top))]


def declared(folder):
    """{header: [class or struct it defines at namespace level]} of a folder's own files."""
    out = {}
    for file in sources(folder):
        if file.endswith(".h"):
            with open(os.path.join(ROOT, folder, file), encoding="utf-8", errors="replace") as f:
                out[file] = list(dict.fromkeys(DECLARED.findall(f.read())))
    return out


def counts(folder):
    """Its own sources; a tree's folder with none (sim/) counts those below it; a top folder, every file."""
    if folder in TOPS:
        return "%d files" % sum(len(files) for _, _, files in os.walk(os.path.join(ROOT, folder)))
    below = not sources(folder)
    files = sources(folder, below)
    headers = sum(f.endswith(".h") for f in files)
    return "%d .h, %d .cpp%s" % (headers, len(files) - headers, " below" if below else "")


def cells(row):
    return [cell.strip() for cell in row.strip().strip("|").split("|")]


def hand_lines(text):
    """{folder: its hand-written line} from the folder table as it stands."""
    start, end = text.index(TABLE[0]), text.index(TABLE[1])
    lines = {}
    for row in text[start:end].splitlines()[3:]:
        if row.startswith("|"):
            row_cells = cells(row)
            lines[row_cells[0].strip("`").rstrip("/")] = row_cells[-1]
    return lines


def folder_table(lines):
    rows = ["| folder | targets | links of ours | files | what lives there |", "|---|---|---|---|---|"]
    for folder in folders():
        made = targets(folder)
        names = ", ".join("`%s`%s" % (n, "" if k == "library" else " (%s)" % k) for n, k, _ in made)
        own = {n for n, _, _ in made}
        links = list(dict.fromkeys("`%s`" % d for _, _, deps in made for d in deps if d not in own))
        if len(links) > MOST_LINKS:
            links = links[:MOST_LINKS] + ["and %d more" % (len(links) - MOST_LINKS)]
        links = ", ".join(links)
        line = lines.get(folder) or PLACEHOLDER
        shown = "`%s%s`" % (folder, "/" if folder in TOPS or folder in TREES else "")
        rows.append("| %s | %s | %s | %s | %s |" % (shown, names or "—", links or "—", counts(folder), line))
    return "\n".join(rows)


def class_list():
    out = []
    for folder in folders():
        files = sources(folder)
        if folder in TOPS or not files:
            continue
        classes = declared(folder)
        out.append("\n**`%s`**\n" % folder)
        for stem in dict.fromkeys(os.path.splitext(f)[0] for f in files):
            kinds = [ext for ext in SOURCE if stem + ext in files]
            names = ", ".join("`%s`" % c for c in classes.get(stem + ".h", []))
            out.append("- `%s`%s%s" % (stem, "".join(" " + k for k in kinds), ": " + names if names else ""))
    return "\n".join(out).lstrip("\n")


def between(text, markers, body):
    start, end = text.index(markers[0]) + len(markers[0]), text.index(markers[1])
    return text[:start] + "\n" + body + "\n" + text[end:]


def line_faults(lines):
    """The hand-written lines that are missing, long, or name what their folder does not hold."""
    problems = []
    for folder in folders():
        line = lines.get(folder, "")
        if not line or line == PLACEHOLDER:
            problems.append("%s has no line saying what lives there" % folder)
            continue
        if len(line) > LONGEST_LINE:
            problems.append("%s's line is %d characters long; keep it under %d" % (folder, len(line), LONGEST_LINE))
        if folder in TOPS:
            continue
        files = set(sources(folder))
        classes = {c for names in declared(folder).values() for c in names}
        for name in NAMED.findall(line):
            if name.endswith(SOURCE) and name not in files:
                problems.append("%s's line names %s, which is no file of the folder" % (folder, name))
            elif re.fullmatch(r"[A-Z]\w*[a-z]\w*", name) and name not in classes:
                problems.append("%s's line names %s, which no header of the folder declares" % (folder, name))
    return problems


def main():
    with open(LAYOUT, encoding="utf-8") as f:
        text = f.read()
    lines = hand_lines(text)
    fresh = between(between(text, TABLE, folder_table(lines)), CLASSES, class_list())
    problems = line_faults(lines)
    if "--check" in sys.argv[1:]:
        if text != fresh:
            problems.append("docs/layout.md's folder map differs from the tree: run python3 tools/layout_doc.py")
    elif text != fresh:
        with open(LAYOUT, "w", encoding="utf-8") as f:
            f.write(fresh)
    for problem in problems:
        print("layout: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
