#!/usr/bin/env python3
"""Draws the window's pictures as XPM: the large and small icon (a chip with
an arrow writing into it) and the logo strip. Run it to regenerate the .xpm
files; the program embeds them.

make-pictures.py --png SIZE OUT draws the icon at SIZE x SIZE pixels as a
PNG instead, for the desktop's icon theme; the build runs it."""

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


if __name__ == '__main__' and sys.argv[1:2] == ['--png']:
    size, out = int(sys.argv[2]), sys.argv[3]
    open(out, 'wb').write(png(chip(size)))
elif __name__ == '__main__':
    open('icon128.xpm', 'w').write('/* XPM */\n' + xpm('icon128_xpm', chip(32)))
    open('icon129.xpm', 'w').write('/* XPM */\n' + xpm('icon129_xpm', chip(16)))
    open('bitmap130.xpm', 'w').write('/* XPM */\n' + xpm('bitmap130_xpm', logo()))
