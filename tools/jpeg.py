"""A small baseline JPEG writer (8-bit YCbCr, no subsampling, the standard tables), for the bundle's
generated pictures; it needs nothing beyond the standard library.

write_jpeg(path, rows, quality=90): rows is a list of rows of (r, g, b) tuples.
generator_main(doc, picture): the command line of a bundle generator (OUTPUT BUNDLE_SOURCE_FOLDER).
"""
import math
import struct
import sys

# Annex K tables of the JPEG standard, quantisation in natural order.
LUMA_QUANT = [
    16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_QUANT = [
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32

DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f0"
    "2433627282090a161718191a25262728292a3435363738393a43444546474849"
    "4a535455565758595a636465666768696a737475767778797a83848586878889"
    "8a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5"
    "c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8"
    "f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0"
    "156272d10a162434e125f11718191a262728292a35363738393a434445464748"
    "494a535455565758595a636465666768696a737475767778797a828384858687"
    "88898a92939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3"
    "c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8"
    "f9fa"))


def zigzag():
    """Natural indices of the 64 coefficients in zigzag order."""
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        if s % 2 == 0:
            cells.reverse()
        order.extend(y * 8 + x for y, x in cells)
    return order


ZIGZAG = zigzag()
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
SCALE = [math.sqrt(0.125)] + [0.5] * 7


def scaled(table, quality):
    factor = 5000 / quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * factor + 50) // 100)) for q in table]


def huffman_codes(table):
    bits, values = table
    assert sum(bits) == len(values)
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, code, length):
        self.acc = (self.acc << length) | code
        self.count += length
        while self.count >= 8:
            self.count -= 8
            byte = (self.acc >> self.count) & 0xFF
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)
        self.acc &= (1 << self.count) - 1

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)


def _dot8(values, weights):
    # The same additions in the same order as sum(), unrolled: the generator around sum() was most of a
    # picture's time.
    a0, a1, a2, a3, a4, a5, a6, a7 = values
    w0, w1, w2, w3, w4, w5, w6, w7 = weights
    return a0 * w0 + a1 * w1 + a2 * w2 + a3 * w3 + a4 * w4 + a5 * w5 + a6 * w6 + a7 * w7


def _fdct(block):
    rows = [[SCALE[u] * _dot8(block[y * 8:y * 8 + 8], COS[u]) for u in range(8)] for y in range(8)]
    columns = [[rows[y][u] for y in range(8)] for u in range(8)]
    return [SCALE[v] * _dot8(columns[u], COS[v]) for v in range(8) for u in range(8)]


_FDCT_SEEN = {}


def fdct(block):
    # The pictures are mostly flat colour: most blocks come again and again.
    key = tuple(block)
    found = _FDCT_SEEN.get(key)
    if found is None:
        found = _FDCT_SEEN[key] = _fdct(block)
    return found


def magnitude(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value + (1 << size) - 1)


def encode_block(writer, block, quant, dc_codes, ac_codes, previous):
    coefficients = fdct(block)
    zz = [int(round(coefficients[i] / quant[i])) for i in ZIGZAG]
    size, bits = magnitude(zz[0] - previous)
    writer.write(*dc_codes[size])
    if size:
        writer.write(bits, size)
    run = 0
    for value in zz[1:]:
        if value == 0:
            run += 1
            continue
        while run > 15:
            writer.write(*ac_codes[0xF0])
            run -= 16
        size, bits = magnitude(value)
        writer.write(*ac_codes[(run << 4) | size])
        writer.write(bits, size)
        run = 0
    if run:
        writer.write(*ac_codes[0x00])
    return zz[0]


def segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def write_jpeg(path, rows, quality=90):
    height, width = len(rows), len(rows[0])
    luma_q, chroma_q = scaled(LUMA_QUANT, quality), scaled(CHROMA_QUANT, quality)
    planes = [[], [], []]
    for row in rows:
        for r, g, b in row:
            planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
            planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
            planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    tables = [(luma_q, huffman_codes(DC_LUMA), huffman_codes(AC_LUMA))] + \
             [(chroma_q, huffman_codes(DC_CHROMA), huffman_codes(AC_CHROMA))] * 2
    writer = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                # Blocks past the edge repeat the last row and column.
                block = [planes[c][min(by + y, height - 1) * width + min(bx + x, width - 1)]
                         for y in range(8) for x in range(8)]
                quant, dc, ac = tables[c]
                previous[c] = encode_block(writer, block, quant, dc, ac, previous[c])
    writer.flush()

    def dht(kind, ident, table):
        return bytes([kind << 4 | ident]) + bytes(table[0]) + bytes(table[1])

    data = b"\xff\xd8"
    data += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    data += segment(0xDB, b"\x00" + bytes(luma_q[i] for i in ZIGZAG) + b"\x01" + bytes(chroma_q[i] for i in ZIGZAG))
    data += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x11\x00\x02\x11\x01\x03\x11\x01")
    data += segment(0xC4, dht(0, 0, DC_LUMA) + dht(1, 0, AC_LUMA) + dht(0, 1, DC_CHROMA) + dht(1, 1, AC_CHROMA))
    data += segment(0xDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00")
    data += bytes(writer.out) + b"\xff\xd9"
    with open(path, "wb") as f:
        f.write(data)


def generator_main(doc, picture):
    argv = sys.argv[1:]
    if len(argv) != 2:
        sys.exit(doc)
    write_jpeg(argv[0], picture())
