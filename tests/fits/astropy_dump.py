#!/usr/bin/python3
"""What astropy reads from a FITS file, one line each:

    HDU <number> <type 0-3> <data offset> <data bytes> <data hex or ->
    KEY <keyword> <type code> <value>

Types: 0 primary, 1 IMAGE, 2 TABLE, 3 BINTABLE. The data are the bytes of
the array as astropy decodes them, written big-endian (tables: the bytes at
astropy's data offset). Type codes of values: 0 integer, 1 real, 2 empty
string, 3 string, 4 true, 5 false, 6 complex integer, 7 complex real,
8 no value; strings are written in hexadecimal."""
import sys

import numpy as np
from astropy.io import fits

KINDS = {"IMAGE": 1, "TABLE": 2, "BINTABLE": 3}


def value_line(card):
    v = card.value
    if isinstance(v, bool):
        return "%d %d" % (4 if v else 5, 1 if v else 0)
    if isinstance(v, (int, np.integer)):
        return "0 %d" % v
    if isinstance(v, (float, np.floating)):
        return "1 %r" % float(v)
    if isinstance(v, str):
        return "%d %s" % (2 if v == "" else 3, v.encode().hex() or "-")
    if isinstance(v, complex):
        text = card.image[10:].split("/")[0]
        return "%d -" % (7 if "." in text else 6)
    return "8 -"


def main(path):
    raw = open(path, "rb").read()
    with fits.open(path, do_not_scale_image_data=True) as hdul:
        for n, hdu in enumerate(hdul, 1):
            h = hdu.header
            kind = 0 if n == 1 else KINDS[h["XTENSION"].strip()]
            naxis = h["NAXIS"]
            size = 0
            if naxis > 0:
                size = abs(h["BITPIX"]) // 8
                for k in range(1, naxis + 1):
                    size *= h["NAXIS%d" % k]
            at = hdu.fileinfo()["datLoc"]
            if kind in (0, 1) and hdu.data is not None:
                d = np.ascontiguousarray(hdu.data)
                data = d.astype(d.dtype.newbyteorder(">")).tobytes()
            else:
                data = raw[at:at + size]
            assert len(data) == size, (n, len(data), size)
            print("HDU", n, kind, at, size, data.hex() or "-")
            seen = set()
            for card in h.cards:
                key = card.keyword
                if key in seen or key in ("", "COMMENT", "HISTORY") or len(key) > 8:
                    continue
                seen.add(key)
                print("KEY", key, value_line(card))


if __name__ == "__main__":
    main(sys.argv[1])
