#!/usr/bin/python3
"""Writes GIF89a files with PIL: a comment, a graphic control extension
(transparency and delay) and an application extension before the image."""
import sys

from PIL import Image


def main(source, out):
    im = Image.open(source).convert("RGB").quantize(colors=37)
    im.save(out + "/pil89a_ext_37x23.gif", comment=b"made for the reader tests", transparency=3,
            duration=40, loop=0)
    big = im.resize((150, 90), Image.NEAREST)
    big.save(out + "/pil89a_interlaced_150x90.gif", interlace=True, comment=b"interlaced")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
