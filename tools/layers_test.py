"""The layer check's probes on a small tree of its own: a tool layer may look into the layers it links, and
neither a layer of the product nor the product's program may link or include a tool.

    python3 tools/layers_test.py
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

# folder -> {file: text}; a product (kit, ui, program) and a tool above it.
TREE = {
    "": {"CMakeLists.txt": "add_subdirectory(kit)\nadd_subdirectory(ui)\nadd_subdirectory(program)\n"
                           "add_subdirectory(tool)\n"},
    "kit": {"CMakeLists.txt": "vz_layer(kit)\n", "public_headers.txt": "open.h\n",
            "open.h": "", "own.h": "", "kit.cpp": ""},
    "ui": {"CMakeLists.txt": "vz_layer(ui DEPS vz_kit)\n", "page.h": "",
           "page.cpp": '#include "kit/open.h"\n'},
    "program": {"CMakeLists.txt": "add_executable(vztolva main.cpp)\n"
                                  "target_link_libraries(vztolva PRIVATE vz_ui)\n"
                                  "vz_assert_not_linked(vztolva vz_tool)\n",
                "main.cpp": '#include "ui/page.h"\n'},
    "tool": {"CMakeLists.txt": "vz_layer(tool TOOL DEPS vz_ui)\n", "shot.h": "",
             "shot.cpp": '#include "ui/page.h"\n#include "kit/own.h"\n'},
}


class ToolLayerProbes(unittest.TestCase):
    def faults(self, changes):
        """The check's faults on the tree with changes ((folder, file) -> text) made to it."""
        with tempfile.TemporaryDirectory() as root:
            src = os.path.join(root, "src")
            for folder, files in TREE.items():
                os.makedirs(os.path.join(src, folder), exist_ok=True)
                for name, text in files.items():
                    text = changes.get((folder, name), text)
                    with open(os.path.join(src, folder, name), "w", encoding="utf-8") as f:
                        f.write(text)
            kept = layers.SRC
            layers.SRC = src
            try:
                found, tools = layers.layers(), layers.tool_layers()
                return layers.faults(found, tools) + layers.program_faults(found, tools)
            finally:
                layers.SRC = kept

    def test_the_tree_as_it_stands_is_sound(self):
        self.assertEqual(self.faults({}), [])

    def test_every_way_the_product_reaches_the_tool_is_found(self):
        # (what, the file changed, its text, what the fault says)
        cases = [
            ("the program links the tool", ("program", "CMakeLists.txt"),
             "add_executable(vztolva main.cpp)\ntarget_link_libraries(vztolva PRIVATE vz_ui vz_tool)\n",
             "links vz_tool, a tool"),
            ("the program includes a tool header", ("program", "main.cpp"), '#include "tool/shot.h"\n',
             "includes tool/shot.h of vz_tool, a tool"),
            ("a product layer links the tool", ("ui", "CMakeLists.txt"),
             'vz_layer(ui DEPS vz_kit vz_tool)\n', "vz_ui links vz_tool, a tool"),
            ("a product layer looks into a layer", ("ui", "page.cpp"), '#include "kit/own.h"\n',
             "does not export"),
        ]
        for name, place, text, said in cases:
            with self.subTest(name):
                found = self.faults({place: text})
                self.assertTrue(any(said in fault for fault in found), found)


if __name__ == "__main__":
    unittest.main()
