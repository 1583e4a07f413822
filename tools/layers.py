"""The layers of src/ as the CMake files declare them, checked and written into docs/layout.md.

    python3 tools/layers.py           writes the table between the markers of docs/layout.md
    python3 tools/layers.py --check   changes nothing; fails, naming the fault, when a layer links or
                                      includes one declared after it, includes a layer it does not link
                                      (directly or through the layers it links), or the table is stale

The order is the order CMake reads the folders in (src/CMakeLists.txt and the add_subdirectory calls
below it): a layer may use only the layers read before it. A layer is a folder whose CMakeLists.txt
calls vz_layer(<name> DEPS ...); its library is vz_<name>.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")
LAYOUT = os.path.join(ROOT, "docs", "layout.md")
BEGIN = "<!-- layers: written by tools/layers.py -->"
END = "<!-- end of layers -->"


def cmake_text(folder):
    with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.sub(r"#[^\n]*", "", f.read())


def read_layers(folder, layers):
    """Appends (folder, name, deps) in CMake's reading order."""
    text = cmake_text(folder)
    calls = re.finditer(r"\b(vz_layer|add_subdirectory)\s*\(([^)]*)\)", text)
    for call in calls:
        words = call.group(2).split()
        if call.group(1) == "add_subdirectory":
            read_layers(os.path.join(folder, words[0]), layers)
            continue
        deps = words[words.index("DEPS") + 1 :] if "DEPS" in words else []
        layers.append((os.path.relpath(folder, SRC), "vz_" + words[0], deps))


def layers():
    found = []
    read_layers(SRC, found)
    return found


def owner(path, by_folder):
    """The layer whose folder holds a path under src/ (the deepest one)."""
    folder = os.path.dirname(path)
    while folder and folder not in by_folder:
        folder = os.path.dirname(folder)
    return by_folder.get(folder)


def faults(found):
    index = {name: i for i, (_, name, _) in enumerate(found)}
    by_folder = {folder: name for folder, name, _ in found}
    deps = {name: [d for d in ds if d.startswith("vz_")] for _, name, ds in found}
    problems = []
    for folder, name, _ in found:
        for dep in deps[name]:
            if dep not in index:
                problems.append("%s links %s, which is no layer of src/" % (name, dep))
            elif index[dep] >= index[name]:
                problems.append("%s links %s, declared after it" % (name, dep))
    reach = {}

    def reachable(name):
        if name not in reach:
            reach[name] = {name}
            for dep in deps.get(name, []):
                reach[name] |= reachable(dep)
        return reach[name]

    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for folder, name, _ in found:
        path = os.path.join(SRC, folder)
        for file in sorted(os.listdir(path)):
            if not file.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(path, file), encoding="utf-8") as f:
                for target in include.findall(f.read()):
                    used = owner(target, by_folder)
                    if used and used not in reachable(name):
                        problems.append("%s/%s includes %s of %s, which %s does not link"
                                        % (folder, file, target, used, name))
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
    problems = faults(found)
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
