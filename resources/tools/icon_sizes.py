#!/usr/bin/env python3
"""Renders the program icon at the sizes a desktop's icon theme looks for
(resources/icons/sorv-<size>.png), from the same drawing as resources/sorv.png."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import draw_glyphs  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128)


def main():
    out = os.path.join(draw_glyphs.RESOURCES, 'icons')
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        rows, _canvas = draw_glyphs.render_icon(size)
        draw_glyphs.write(os.path.join(out, 'sorv-%d.png' % size), draw_glyphs.png_bytes(rows))
    print('icon sizes %s written to %s' % (', '.join(map(str, SIZES)), out))


if __name__ == '__main__':
    main()
