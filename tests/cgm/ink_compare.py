"""Renders a CGM file with LibreOffice and compares where its ink lies with
a PNG of the same plot.

    ink_compare.py FILE.cgm REFERENCE.png WORKDIR

LibreOffice imports the CGM onto a slide and exports it as PDF; poppler's
pdftoppm renders that page. Both pictures are cut to the box of their ink
(LibreOffice fits the drawing onto a 16:9 slide), brought to one size, and
each one's ink is looked up in the other's, a few pixels around. Prints
"covered A B": the shares of the reference's ink found in the render and of
the render's ink found in the reference. Exit status 2 when a step fails.
"""
import os
import subprocess
import sys

from PIL import Image, ImageChops, ImageFilter


def fail(text):
    print("FAIL " + text)
    sys.exit(2)


def ink_mask(im, background):
    """255 where a pixel differs clearly from the background colour."""
    rgb = im.convert("RGB")
    bg = Image.new("RGB", rgb.size, background)
    r, g, b = ImageChops.difference(rgb, bg).split()
    diff = ImageChops.lighter(ImageChops.lighter(r, g), b)  # the largest channel difference
    return diff.point(lambda v: 255 if v > 30 else 0)


def covered(a, b):
    """Share of a's ink that has ink of b within two pixels."""
    near = b.filter(ImageFilter.MaxFilter(5))
    hits = ImageChops.multiply(a, near)
    total = sum(1 for v in a.getdata() if v)
    return sum(1 for v in hits.getdata() if v) / total if total else 0.0


def main():
    cgm, reference, work = sys.argv[1:4]
    profile = "file://" + os.path.abspath(os.path.join(work, "profile"))
    out = os.path.join(work, "lo")
    run = subprocess.run(
        ["soffice", "--headless", "--norestore", "-env:UserInstallation=" + profile,
         "--convert-to", "pdf", "--outdir", out, cgm],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
    pdf = os.path.join(out, os.path.splitext(os.path.basename(cgm))[0] + ".pdf")
    if not os.path.exists(pdf) or os.path.getsize(pdf) == 0:
        fail("LibreOffice made no PDF: " + run.stdout.decode(errors="replace")[-300:])
    subprocess.run(["pdftoppm", "-r", "80", "-png", "-singlefile", pdf, os.path.join(out, "page")], check=True)
    render = Image.open(os.path.join(out, "page.png"))
    ref = Image.open(reference)

    background = max(ref.convert("RGB").getcolors(1 << 24))[1]  # the commonest colour
    a = ink_mask(ref, background)
    b = ink_mask(render, (255, 255, 255))
    box_a, box_b = a.getbbox(), b.getbbox()
    if not box_a or not box_b:
        fail("no ink: reference %s, render %s" % (box_a, box_b))
    a = a.crop(box_a)
    b = b.crop(box_b).resize(a.size, Image.BILINEAR).point(lambda v: 255 if v > 40 else 0)
    print("covered %.4f %.4f" % (covered(a, b), covered(b, a)))


if __name__ == "__main__":
    main()
