"""Writes PNG pictures with alpha for the bundle's generators, with nothing beyond zlib and struct.

A picture is a list of rows, each a list of (red, green, blue, alpha) pixels.
"""
import struct
import sys
import zlib


def write_png_rgba(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def generator_main(doc, picture):
    argv = sys.argv[1:]
    if len(argv) != 2:
        sys.exit(doc)
    write_png_rgba(argv[0], picture())
