"""The hand-built request check's probes: each way of typing a request text by hand that it must find, and
the readings and writer calls it must leave alone, so that it cannot go blind.

    python3 tools/request_texts_test.py
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import request_texts  # noqa: E402

BUILT_BY_HAND = [
    ("a whole text in one literal", r'QString t = QStringLiteral("[%1]\r\nid=1806\r\n").arg(n);'),
    ("a control pair's start", r'text += QStringLiteral("ctrlid_0=") + id;'),
    ("a numbered value key through a format", r'text += QStringLiteral("ctrlvalue_%1=").arg(n) + v;'),
    ("the line end and the id in separate literals", 'QString t = "[" + n + "]" + "\\r\\n" + "id=" + id;'),
    ("a key joined with its equals sign", r'text += QLatin1String("reqctrl") + "=" + value;'),
    ("a key passed through arg()", r'text += QStringLiteral("%1=%2\r\n").arg("ctrlcount").arg(count);'),
    ("a key kept in a constant", r'constexpr char kCount[] = "ctrlcount";'),
    ("a key line after a line end", r'text += u"\r\nOpenUdid=" + oudid;'),
    ("a key=value line ended by a named line end", r'text += key + QLatin1Char(' "'='" r') + value + kCrLf;'),
    ("a key line and its CR LF", r'text += "ScreenWidth=320\r\n";'),
    ("a character equals sign and a CR LF literal", "text += key + '=' + value + \"\\r\\n\";"),
]

LEFT_ALONE = [
    ("the writer's key", r'VZRequestText(n, id).line("ctrlcount", 4).line("rowcount", rows);'),
    ("a key looked up to be read", r'if (line.startsWith(QLatin1String("ctrlid_"))) continue;'),
    ("a reader's find", r'const std::string* v = section.Find("reqctrl");'),
    ("a query string's reqtype", r'url += QStringLiteral("index.php?reqtype=cc_query&code=") + code;'),
    ("lines split at their ends", r'const auto lines = VZSplitPieces<std::string>(text, "\r\n");'),
    ("a key in a comment", '// "reqctrl=" and "\\r\\n" are the writer\'s\nint n = 0;'),
    ("an HTTP header", r'request += "Content-Type: text/plain\r\n";'),
]


class RequestTextProbes(unittest.TestCase):
    def test_every_hand_built_text_is_found(self):
        for name, code in BUILT_BY_HAND:
            with self.subTest(name):
                self.assertTrue(request_texts.findings("probe.cpp", code), code)

    def test_readings_and_the_writer_are_left_alone(self):
        for name, code in LEFT_ALONE:
            with self.subTest(name):
                self.assertEqual(request_texts.findings("probe.cpp", code), [], code)

    def test_a_statement_over_several_lines_is_read_whole(self):
        code = 'text += key\n    + "="\n    + value\n    + "\\r\\n";\n'
        found = request_texts.findings("probe.cpp", code)
        self.assertEqual([(line, why) for _, line, why, _ in found], [(1, "a key=value line joined by hand")])


if __name__ == "__main__":
    unittest.main()
