#!/usr/bin/env python3
"""Draws the window's pictures as XPM: the large and small icon (a chip with
an arrow writing into it) and the logo strip. Run it to regenerate the .xpm
files; the program embeds them.

make-pictures.py --png SIZE OUT draws the icon at SIZE x SIZE pixels as a
PNG instead, for the desktop's icon theme; the build runs it.

For the Windows program's resources the build converts the committed XPMs,
so that both systems show the same pixels:
  make-pictures.py --ico XPM... OUT   a 16-colour icon, one image per XPM,
                                      transparent where the XPM says None
  make-pictures.py --bmp XPM OUT      a 24-bit bitmap"""

import re
import struct
import sys
import zlib

PALETTE = {
    ' ': 'None', '.': '#1F3A5F', 'p': '#C0C0C0', 'o': '#F0A020', 'w': '#FFFFFF', 'b': '#3C6E9F',
}


def chip(size):
    g = [[' '] * size for _ in range(size)]
    m = size // 8
    for y in range(m, size - m):
        for x in range(m, size - m):
            g[y][x] = '.'
    step = max(2, size // 8)
    pin = max(1, size // 32)  # a pin's width: one pixel up to 32 x 32
    for i in range(m + 1, size - m - 1, step):
        for j in range(i, i + pin):
            for k in range(m):
                g[j][k] = 'p'
                g[j][size - 1 - k] = 'p'
                g[k][j] = 'p'
                g[size - 1 - k][j] = 'p'
    # downward arrow: data going into the chip
    c = size // 2
    top, bottom = size // 4, size - size // 4 - 1
    w = max(1, size // 16)
    for y in range(top, bottom - size // 8 + 1):
        for x in range(c - w, c + w):
            g[y][x] = 'o'
    head = size // 6
    for d in range(head + 1):
        y = bottom - head + d
        for x in range(c - (head - d) - w, c + (head - d) + w):
            if 0 <= x < size:
                g[y][x] = 'o'
    return g


FONT = {  # 5 x 7 letters
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'a': [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    'v': [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'r': [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    'i': ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    'n': [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
}


def logo(width=87, height=14):
    g = [['w'] * width for _ in range(height)]
    for x in range(width):
        g[height - 1][x] = 'b'
    x0 = 2
    for ch in "Tavrin":
        glyph = FONT[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == '#':
                    for sy in range(1):
                        for sx in range(2):
                            g[2 + gy + sy][x0 + gx * 2 + sx] = '.'
        x0 += 12
    for y in range(3, 10):  # an orange bar after the name
        for x in range(x0 + 2, width - 3):
            if (x + y) % 4 < 2:
                g[y][x] = 'o'
    return g


def xpm(name, grid):
    used = sorted({c for row in grid for c in row})
    lines = [f'static const char* const {name}[] = {{',
             f'"{len(grid[0])} {len(grid)} {len(used)} 1",']
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in grid]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    return '\n'.join(lines) + '\n'


def png(grid):
    """RGBA PNG of the grid; 'None' is transparent."""
    def rgba(c):
        colour = PALETTE[c]
        if colour == 'None':
            return b'\0\0\0\0'
        return bytes.fromhex(colour[1:]) + b'\xff'

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data
                + struct.pack('>I', zlib.crc32(kind + data)))

    height, width = len(grid), len(grid[0])
    rows = b''.join(b'\0' + b''.join(rgba(c) for c in row) for row in grid)
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(rows, 9))
            + chunk(b'IEND', b''))


def read_xpm(path):
    """The pixels of an XPM file as rows of (r, g, b), None where transparent."""
    try:
        with open(path) as f:
            strings = re.findall(r'"([^"]*)"', f.read())
    except OSError as e:
        sys.exit(f'make-pictures.py: {path}: {e.strerror}')
    try:
        width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    except (IndexError, ValueError):
        sys.exit(f'make-pictures.py: {path}: no XPM values line')
    if len(strings) != 1 + ncolours + height:
        sys.exit(f'make-pictures.py: {path}: {len(strings) - 1} lines for {ncolours} colours '
                 f'and {height} rows')
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, words = line[:cpp], line[cpp:].split()
        value = words[words.index('c') + 1] if 'c' in words else ''
        if value == 'None':
            colours[key] = None
        elif re.fullmatch(r'#[0-9A-Fa-f]{6}', value):
            colours[key] = tuple(bytes.fromhex(value[1:]))
        else:
            sys.exit(f'make-pictures.py: {path}: colour of "{key}" is "{value}", '
                     f'not #RRGGBB or None')
    rows = []
    for line in strings[1 + ncolours:]:
        keys = [line[i:i + cpp] for i in range(0, len(line), cpp)]
        if len(keys) != width or any(k not in colours for k in keys):
            sys.exit(f'make-pictures.py: {path}: row {len(rows) + 1} is not {width} '
                     f'pixels of its colours')
        rows.append([colours[k] for k in keys])
    return rows


def dib_rows(rows, bits, pixel_bytes):
    """Rows bottom-up, as Windows stores a bitmap, each padded to 4 bytes."""
    stride = (len(rows[0]) * bits + 31) // 32 * 4
    return b''.join(pixel_bytes(row).ljust(stride, b'\0') for row in reversed(rows))


def info_header(width, height, bits, image_size):
    # BITMAPINFOHEADER: uncompressed, no resolution, all palette entries used.
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, image_size, 0, 0, 0, 0)


def ico_image(path, rows):
    """One 4-bit icon image: header, 16-entry palette, colour bits, AND mask.
    Transparent pixels are black in the colour bits and set in the mask, so
    the screen behind them stays as it is."""
    palette = sorted({c for row in rows for c in row if c is not None})
    transparent = any(c is None for row in rows for c in row)
    black_added = transparent and (0, 0, 0) not in palette
    if black_added:
        palette.insert(0, (0, 0, 0))
    if len(palette) > 16:
        counted = ' (with black for the transparent pixels)' if black_added else ''
        sys.exit(f'make-pictures.py: {path}: {len(palette)} colours{counted}, '
                 f'more than a 16-colour icon has')
    palette += [(0, 0, 0)] * (16 - len(palette))
    index = {c: i for i, c in reversed(list(enumerate(palette)))}

    def nibbles(row):
        values = [index[c if c is not None else (0, 0, 0)] for c in row] + [0]
        return bytes(values[i] << 4 | values[i + 1] for i in range(0, len(row), 2))

    def mask(row):
        bits = ''.join('1' if c is None else '0' for c in row).ljust(-(-len(row) // 8) * 8, '0')
        return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))

    pixels = dib_rows(rows, 4, nibbles) + dib_rows(rows, 1, mask)
    # An icon's header counts the colour rows and the mask rows: twice the height.
    return (info_header(len(rows[0]), 2 * len(rows), 4, len(pixels))
            + b''.join(bytes((b, g, r, 0)) for r, g, b in palette) + pixels)


def ico(sources):
    """An .ico file of 16-colour images, one for each XPM (ICONDIR, one
    ICONDIRENTRY each, the images)."""
    images = [read_xpm(path) for path in sources]
    data = [ico_image(path, rows) for path, rows in zip(sources, images)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = len(out) + 16 * len(images)
    for path, rows, image in zip(sources, images, data):
        width, height = len(rows[0]), len(rows)
        if width > 256 or height > 256:
            sys.exit(f'make-pictures.py: {path}: {width} x {height} pixels, more than an icon holds')
        # 256 is written as 0; 16 colours, one plane, 4 bits per pixel.
        out += struct.pack('<BBBBHHII', width % 256, height % 256, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    return out + b''.join(data)


def bmp(path):
    """A 24-bit .bmp file of an XPM (BITMAPFILEHEADER, BITMAPINFOHEADER, BGR rows)."""
    rows = read_xpm(path)
    if any(c is None for row in rows for c in row):
        sys.exit(f'make-pictures.py: {path}: transparent pixels, which a 24-bit bitmap cannot have')
    pixels = dib_rows(rows, 24, lambda row: b''.join(bytes((b, g, r)) for r, g, b in row))
    header = info_header(len(rows[0]), len(rows), 24, len(pixels))
    offset = 14 + len(header)
    return struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset) + header + pixels


if __name__ == '__main__' and sys.argv[1:2] == ['--png']:
    size, out = int(sys.argv[2]), sys.argv[3]
    open(out, 'wb').write(png(chip(size)))
elif __name__ == '__main__' and sys.argv[1:2] == ['--ico'] and len(sys.argv) >= 4:
    *sources, out = sys.argv[2:]
    data = ico(sources)
    open(out, 'wb').write(data)
elif __name__ == '__main__' and sys.argv[1:2] == ['--bmp'] and len(sys.argv) == 4:
    data = bmp(sys.argv[2])
    open(sys.argv[3], 'wb').write(data)
elif __name__ == '__main__' and sys.argv[1:2] in (['--ico'], ['--bmp']):
    sys.exit('Usage: make-pictures.py --ico XPM... OUT | --bmp XPM OUT | --png SIZE OUT')
elif __name__ == '__main__':
    open('icon128.xpm', 'w').write('/* XPM */\n' + xpm('icon128_xpm', chip(32)))
    open('icon129.xpm', 'w').write('/* XPM */\n' + xpm('icon129_xpm', chip(16)))
    open('bitmap130.xpm', 'w').write('/* XPM */\n' + xpm('bitmap130_xpm', logo()))
