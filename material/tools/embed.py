#!/usr/bin/python3
"""Writes a C++ source holding the carried material as constant data.

    embed.py OUTPUT.cc claire.y claire.mv basket.y basket.mv
    embed.py --photographs OUTPUT.cc astronaut.png brick.png chelsea.png claire.mv basket.mv

Sequences become string literals (far quicker to compile than lists of numbers); motion
fields become MotionField constants, read from their 32-bit signed little-endian pairs.
With --photographs the sequences are left out and the luminance of the three photographs
they are rendered from is carried instead (a fifth of the bytes), read as the material
generator reads them: 8-bit grey or RGB, Y = (66 R + 129 G + 25 B + 128) / 256 + 16.
"""
import struct
import sys
import zlib


def literal(data):
    # Octal escapes take at most three digits, so they never swallow a following digit.
    out = []
    for b in data:
        c = chr(b)
        if c in '"\\?' or b < 0x20 or b > 0x7E:
            out.append('\\%03o' % b)
        else:
            out.append(c)
    text = ''.join(out)
    lines = [text[i:i + 4096] for i in range(0, len(text), 4096)]
    # Never split an escape across two pieces of the literal.
    joined, carry = [], ''
    for line in lines:
        line = carry + line
        cut = line.rfind('\\')
        carry = ''
        if cut >= 0 and len(line) - cut < 4:
            line, carry = line[:cut], line[cut:]
        joined.append('"%s"' % line)
    if carry:
        joined.append('"%s"' % carry)
    return '\n'.join(joined)


def field(data):
    values = struct.unpack('<%di' % (len(data) // 4), data)
    rows = []
    for i in range(0, len(values), 88):
        rows.append(','.join(str(v) for v in values[i:i + 88]))
    return ',\n'.join(rows)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def png_luma(path):
    """(width, height, luminance bytes) of an 8-bit, non-interlaced grey or RGB PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        sys.exit('%s: not a PNG' % path)
    at, idat = 8, []
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat.append(body)
        at += 12 + length
    channels = {0: 1, 2: 3}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit('%s: only 8-bit grey or RGB without interlacing is read' % path)
    raw = zlib.decompress(b''.join(idat))
    stride = width * channels
    previous = bytearray(stride)
    luma = bytearray()
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif kind == 4:
                line[x] = (line[x] + paeth(a, b, c)) & 255
        for x in range(width):
            if channels == 1:
                r = g = bl = line[x]
            else:
                r, g, bl = line[3 * x:3 * x + 3]
            luma.append(((66 * r + 129 * g + 25 * bl + 128) >> 8) + 16)
        previous = line
    return width, height, bytes(luma)


def main():
    photographs = sys.argv[1] == '--photographs'
    args = sys.argv[2:] if photographs else sys.argv[1:]
    parts = ['// Generated from material/data by material/tools/embed.py.',
             '#include "material/embedded.h"', '', 'namespace tarnel::embedded {', '']
    if photographs:
        output, portrait, wall, cat, claire_mv, basket_mv = args[:6]
        for name, path in (('kPortrait', portrait), ('kWall', wall), ('kCat', cat)):
            width, height, luma = png_luma(path)
            parts.append('const int %sWidth = %d;' % (name, width))
            parts.append('const int %sHeight = %d;' % (name, height))
            parts.append('const char %s[] =\n%s;\n' % (name, literal(luma)))
    else:
        output, claire_y, claire_mv, basket_y, basket_mv = args[:5]
        for name, path in (('kClaireFrames', claire_y), ('kBasketFrames', basket_y)):
            with open(path, 'rb') as f:
                data = f.read()
            parts.append('const size_t %sSize = %d;' % (name, len(data)))
            parts.append('alignas(16) const char %s[] =\n%s;\n' % (name, literal(data)))
    for name, path in (('kClaireField', claire_mv), ('kBasketField', basket_mv)):
        with open(path, 'rb') as f:
            data = f.read()
        if len(data) != 316800:
            sys.exit('%s: %d bytes, a motion field takes 316800' % (path, len(data)))
        parts.append('alignas(16) const MotionField %s = {{\n%s}};\n' % (name, field(data)))
    parts.append('}  // namespace tarnel::embedded')
    with open(output, 'w') as f:
        f.write('\n'.join(parts) + '\n')


main()
