"""The layers of src/ as the CMake files declare them, checked and written into docs/layout.md.

    python3 tools/layers.py           writes the table between the markers of docs/layout.md
    python3 tools/layers.py --check   changes nothing; fails, naming the fault, when a layer links or
                                      includes one declared after it, includes a layer it does not link
                                      (directly or through the layers it links), links a layer none of
                                      its files includes a header of, includes another layer's header
                                      that layer does not export, when a layer of the product or the
                                      product's program (src/program) links or includes a tool layer,
                                      or when the table is stale

The order is the order CMake reads the folders in (src/CMakeLists.txt and the add_subdirectory calls
below it): a layer may use only the layers read before it. A layer is a folder whose CMakeLists.txt
calls vz_layer(<name> DEPS ...); its library is vz_<name>.

A layer's headers are its own unless its folder's public_headers.txt names them (one file name a line,
"#" starts a comment): only those may another layer include. The program, the tests, bench, fuzz and
the simulator may include any header, and so may a tool layer (vz_layer(<name> TOOL ...), the page tool),
which drives the app from outside as the tests do.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
LAYOUT = os.path.join(ROOT, "docs", "layout.md")
BEGIN = "<!-- layers: written by tools/layers.py -->"
END = "<!-- end of layers -->"
EXPORTS = "public_headers.txt"
# The product's program: it links every layer of the product and no tool.
PROGRAM = "program"


def cmake_text(folder):
    with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.sub(r"#[^\n]*", "", f.read())


def read_layers(folder, layers, tools=None):
    """Appends (folder, name, deps) in CMake's reading order; the names of the tool layers to tools."""
    text = cmake_text(folder)
    calls = re.finditer(r"\b(vz_layer|add_subdirectory)\s*\(([^)]*)\)", text)
    for call in calls:
        words = call.group(2).split()
        if call.group(1) == "add_subdirectory":
            read_layers(os.path.join(folder, words[0]), layers, tools)
            continue
        deps = words[words.index("DEPS") + 1 :] if "DEPS" in words else []
        layers.append((os.path.relpath(folder, SRC), "vz_" + words[0], deps))
        if tools is not None and "TOOL" in words[1 : words.index("DEPS") if "DEPS" in words else None]:
            tools.add("vz_" + words[0])


def layers():
    found = []
    read_layers(SRC, found)
    return found


def tool_layers():
    tools = set()
    read_layers(SRC, [], tools)
    return tools


def owner(path, by_folder):
    """The layer whose folder holds a path under src/ (the deepest one)."""
    folder = os.path.dirname(path)
    while folder and folder not in by_folder:
        folder = os.path.dirname(folder)
    return by_folder.get(folder)


def exports(folder):
    """The headers of a layer's folder that other layers may include, as paths under src/."""
    path = os.path.join(SRC, folder, EXPORTS)
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        names = [line.split("#")[0].strip() for line in f]
    return {os.path.join(folder, name) for name in names if name}


def faults(found, tools=frozenset()):
    index = {name: i for i, (_, name, _) in enumerate(found)}
    by_folder = {folder: name for folder, name, _ in found}
    deps = {name: [d for d in ds if d.startswith("vz_")] for _, name, ds in found}
    problems = []
    for folder, name, _ in found:
        for dep in deps[name]:
            if dep not in index:
                problems.append("%s links %s, which is no layer of src/" % (name, dep))
            elif dep in tools and name not in tools:
                problems.append("%s links %s, a tool: no layer of the product links one" % (name, dep))
            elif index[dep] >= index[name]:
                problems.append("%s links %s, declared after it" % (name, dep))
    reach = {}

    def reachable(name):
        if name not in reach:
            reach[name] = {name}
            for dep in deps.get(name, []):
                reach[name] |= reachable(dep)
        return reach[name]

    folder_of = {name: folder for folder, name, _ in found}
    public = {name: exports(folder) for folder, name, _ in found}
    for folder, name, _ in found:
        for header in sorted(public[name]):
            if not os.path.exists(os.path.join(SRC, header)):
                problems.append("src/%s/%s names %s, which is no header of the folder"
                                % (folder, EXPORTS, os.path.relpath(header, folder)))
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for folder, name, _ in found:
        path = os.path.join(SRC, folder)
        used_layers = set()
        sources = False
        for file in sorted(os.listdir(path)):
            if not file.endswith((".cpp", ".h")):
                continue
            sources = True
            with open(os.path.join(path, file), encoding="utf-8") as f:
                for target in include.findall(f.read()):
                    used = owner(target, by_folder)
                    if not used or used == name:
                        continue
                    used_layers.add(used)
                    if used not in reachable(name):
                        problems.append("%s/%s includes %s of %s, which %s does not link"
                                        % (folder, file, target, used, name))
                    elif target not in public[used] and name not in tools:
                        problems.append("%s/%s includes %s, which src/%s/%s does not export"
                                        % (folder, file, target, folder_of[used], EXPORTS))
        # A link none of the files uses only hides where the layers it brings are used.
        for dep in deps[name]:
            if sources and dep in index and dep not in used_layers:
                problems.append("%s links %s, whose headers none of its files includes" % (name, dep))
    return problems


def program_faults(found, tools):
    """The product's program links no tool layer and includes none of their headers."""
    problems = []
    text = cmake_text(os.path.join(SRC, PROGRAM))
    for call in re.finditer(r"\btarget_link_libraries\s*\(([^)]*)\)", text):
        for word in call.group(1).split():
            if word in tools:
                problems.append("src/%s/CMakeLists.txt links %s, a tool: the program a user runs has none"
                                % (PROGRAM, word))
    by_folder = {folder: name for folder, name, _ in found}
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    path = os.path.join(SRC, PROGRAM)
    for file in sorted(os.listdir(path)):
        if not file.endswith((".cpp", ".h")):
            continue
        with open(os.path.join(path, file), encoding="utf-8") as f:
            for target in include.findall(f.read()):
                used = owner(target, by_folder)
                if used in tools:
                    problems.append("%s/%s includes %s of %s, a tool: the program a user runs has none"
                                    % (PROGRAM, file, target, used))
    return problems


def table(found):
    rows = ["| folder | library | links, as its CMakeLists.txt lists them |", "|---|---|---|"]
    for folder, name, deps in found:
        rows.append("| `src/%s` | `%s` | %s |" % (folder, name, ", ".join("`%s`" % d for d in deps)))
    return "\n".join(rows)


def written(found):
    with open(LAYOUT, encoding="utf-8") as f:
        text = f.read()
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    return text, text[:start] + "\n" + table(found) + "\n" + text[end:]


def main():
    found = layers()
    tools = tool_layers()
    problems = faults(found, tools) + program_faults(found, tools)
    text, fresh = written(found)
    if "--check" in sys.argv[1:]:
        if text != fresh:
            problems.append("docs/layout.md's layer table differs from the CMake files: "
                            "run python3 tools/layers.py")
    elif text != fresh:
        with open(LAYOUT, "w", encoding="utf-8") as f:
            f.write(fresh)
    for problem in problems:
        print("layers: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
