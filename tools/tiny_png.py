"""Writes RGBA pictures as PNG files with zlib and struct only, for the bundle's small generated pictures."""
import struct
import zlib


def png_rgba(rows):
    """rows: a list of rows, each a list of (r, g, b, a) tuples of one width."""
    height = len(rows)
    width = len(rows[0]) if rows else 0
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def rounded_box(width, height, radius, fill, border=None):
    """A filled box with round corners (edge pixels anti-aliased by coverage), clear outside."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            cx = min(max(x + 0.5, radius), width - radius)
            cy = min(max(y + 0.5, radius), height - radius)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            cover = max(0.0, min(1.0, radius - d + 0.5))
            colour = border if border and d > radius - 1.5 else fill
            row.append(colour[:3] + (round(colour[3] * cover),))
        rows.append(row)
    return rows
