#!/usr/bin/python3
"""The texts of an SVG made from a metafile: prints their characters joined,
the font family of the first, and its x and y (with its transform's
translation) as fractions of the picture's width and height (its viewBox,
else its width and height)."""
import re
import sys
import xml.etree.ElementTree as ET


def number(text):
    m = re.match(r"\s*(-?[0-9.]+(?:[eE][-+]?[0-9]+)?)", text or "")
    return float(m.group(1)) if m else 0.0


def main():
    root = ET.parse(sys.argv[1]).getroot()
    box = root.get("viewBox")
    if box:
        _, _, width, height = (float(v) for v in box.replace(",", " ").split())
    else:
        width, height = number(root.get("width")), number(root.get("height"))
    texts = [e for e in root.iter() if e.tag.split("}")[-1] == "text"]
    if not texts:
        print("none none 0 0")
        return
    joined = "".join("".join(t.itertext()) for t in texts).replace(" ", "")
    first = texts[0]
    family = first.get("font-family")
    if not family:
        m = re.search(r"font-family:\s*([^;]+)", first.get("style") or "")
        family = m.group(1) if m else "none"
    family = family.replace(" ", "_").replace("'", "").replace('"', "")
    x, y = number(first.get("x")), number(first.get("y"))
    m = re.search(r"matrix\(([^)]*)\)", first.get("transform") or "")
    if m:  # a translation (libwmf places each text by its matrix)
        values = [float(v) for v in m.group(1).replace(",", " ").split()]
        x, y = x + values[4], y + values[5]
    print(joined or "none", family, x / width, y / height)


main()
