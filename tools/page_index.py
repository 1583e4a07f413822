"""The page index docs/pages.md: each page id of the bundle with its nib, the classes its nib builds and
the files that declare them.

    python3 tools/page_index.py           writes docs/pages.md
    python3 tools/page_index.py --check   changes nothing; fails when docs/pages.md is not what it writes

The ids and nibs come from bundle/sources/resource.json's nodes; a page's classes are the components its
nib puts on the page view (bundle/files/<nib>.ui), named as the nib names them; the code's nib
registrations (VZRegisterNibClass<Class>("name"), VZNibClassRegistry::Register("name", VZNibMakerOf<Class>))
give the C++ class of a name, and the header under src/ that defines that class is its file.
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESOURCE = os.path.join(ROOT, "bundle", "sources", "resource.json")
NIBS = os.path.join(ROOT, "bundle", "files")
SRC = os.path.join(ROOT, "src")
OUT = os.path.join(ROOT, "docs", "pages.md")

# The page view's own parts, not its components.
PARTS = ("QLabel", "VZNavigationItem", "VZBarButtonItem", "VZTableViewCell")
NAME = r'(?:"(\w+)"|QStringLiteral\("(\w+)"\)|QString::fromLatin1\((\w+)\))'
REGISTRATIONS = [
    re.compile(r"VZRegisterNibClass<([\w:]+)>\(\s*" + NAME),
    re.compile(r"VZNibClassRegistry::Register\(\s*" + NAME + r",\s*VZNibMakerOf<([\w:]+)>"),
]


def sources():
    for folder, _, files in os.walk(SRC):
        for file in sorted(files):
            if file.endswith((".h", ".cpp")):
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8") as f:
                    yield os.path.relpath(path, ROOT), f.read()


def code_maps():
    """(nib name -> C++ class, C++ class -> header)."""
    texts = list(sources())
    constants = {}
    for _, text in texts:
        for name, value in re.findall(r'(k\w+)\[?\]?\s*=\s*"(\w+)"', text):
            constants.setdefault(name, value)
    classes, headers, members = {}, {}, {}
    for path, text in texts:
        # A member table's rows open with the class name, plain or designated (`.className = "..."`).
        for name in re.findall(r'\{\s*(?:\.className\s*=\s*)?"(\w+)",', text):
            members.setdefault(name, path)
        for match in REGISTRATIONS[0].finditer(text):
            cls, quoted, literal, constant = match.groups()
            classes.setdefault(quoted or literal or constants.get(constant, constant), cls)
        for match in REGISTRATIONS[1].finditer(text):
            quoted, literal, constant, cls = match.groups()
            classes.setdefault(quoted or literal or constants.get(constant, constant), cls)
        if path.endswith(".h"):
            for cls in re.findall(r"^class (\w+)(?: final)?\s*(?::[^;{]*)?\{", text, re.M):
                headers.setdefault(cls, path)
            # Classes a macro declares, one a line: VZ_CURVE_PARAM_PAGE(TableParam_CCI).
            for cls in re.findall(r"^VZ_[A-Z_]+\((\w+)\)", text, re.M):
                headers.setdefault(cls, path)
    return classes, headers, members


def nib_components(nib, is_part):
    """The classes of the nib's page components, in order; None when the bundle has no such nib file. A
    platform view (a scroll view, a plain view) is no component: the components inside it are."""
    path = os.path.join(NIBS, nib + ".ui")
    if not os.path.exists(path):
        return None
    top = ET.parse(path).getroot().find("widget")
    roots = top.findall("widget") if top.get("class") == "VZNibObjects" else [top]
    found = []

    def walk(widget):
        cls = widget.get("class")
        if cls == "PageView" or is_part(cls):
            for child in widget.findall("widget"):
                walk(child)
        elif cls not in PARTS and cls not in found:
            found.append(cls)

    for root in roots:
        walk(root)
    return found


def rows():
    with open(RESOURCE, encoding="utf-8") as f:
        nodes = json.load(f)["nodes"]
    classes, headers, members = code_maps()

    def cpp(name):
        return classes.get(name, name).split("::")[-1]

    def is_part(name):
        return headers.get(cpp(name), "").startswith("src/platform/")

    def file(name):
        # A name no class has is a member of a table of configurations (one class over many pages).
        return headers.get(cpp(name)) or members.get(name, "")

    lines = []
    for node in sorted(nodes, key=lambda n: n["id"]):
        if node.get("kind") == "menu":
            continue
        nib = node.get("nib")
        names = nib_components(nib, is_part) if nib else None
        if names is None:
            subpages = [str(c["subpage"]) for c in node.get("components", []) if "subpage" in c]
            what = "a tabber of " + ", ".join(subpages) if subpages else "(built in code)"
            lines.append((node["id"], nib or "", what, []))
            continue
        shown = ["`%s`" % n if cpp(n) == n else "`%s` (`%s`)" % (n, cpp(n)) for n in names]
        files = []
        for name in names:
            if file(name) and file(name) not in files:
                files.append(file(name))
        lines.append((node["id"], nib, ", ".join(shown), files))
    return lines


def text():
    out = [
        "# Page index",
        "",
        "Each page id of the bundle (`bundle/sources/resource.json`) with its nib (`bundle/files/<nib>.ui`),",
        "the component classes the nib puts on the page (the C++ class in brackets where the nib's name",
        "differs) and the files that declare them, in the classes' order (for a member of a table of",
        "configurations, the file of its table). Written by `python3 tools/page_index.py`; `scripts/test`",
        "checks it is current.",
        "",
        "| page | nib | classes | files |",
        "|---|---|---|---|",
    ]
    for page, nib, classes, files in rows():
        nib = "`%s`" % nib if nib else ""
        files = ", ".join("`%s`" % f for f in files)
        out.append("| %s | %s | %s | %s |" % (page, nib, classes, files))
    return "\n".join(out) + "\n"


def main():
    fresh = text()
    old = open(OUT, encoding="utf-8").read() if os.path.exists(OUT) else ""
    if "--check" in sys.argv[1:]:
        if old != fresh:
            print("page_index: docs/pages.md is stale: run python3 tools/page_index.py", file=sys.stderr)
            return 1
        return 0
    if old != fresh:
        with open(OUT, "w", encoding="utf-8") as f:
            f.write(fresh)
    return 0


if __name__ == "__main__":
    sys.exit(main())
