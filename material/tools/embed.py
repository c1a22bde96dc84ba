#!/usr/bin/python3
"""Writes a C++ source holding the carried material as constant data.

    embed.py OUTPUT.cc claire.y claire.mv basket.y basket.mv

Sequences become string literals (far quicker to compile than lists of numbers); motion
fields become MotionField constants, read from their 32-bit signed little-endian pairs.
"""
import struct
import sys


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


def main():
    output, claire_y, claire_mv, basket_y, basket_mv = sys.argv[1:6]
    parts = ['// Generated from material/data by material/tools/embed.py.',
             '#include "material/embedded.h"', '', 'namespace tarnel::embedded {', '']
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
