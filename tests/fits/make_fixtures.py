#!/usr/bin/python3
"""Writes the FITS fixtures (the tests' files and the fuzz seeds) with
astropy: a primary image with header values of every kind, then IMAGE
extensions of every BITPIX, an ASCII table and a binary table whose
variable-length column keeps a heap; and a file with an empty primary HDU
before its image. Run from anywhere; writes into tests/fuzz/corpus/fits.
The files are committed: run it again only to change them."""
import os

import numpy as np
from astropy.io import fits

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "fits")


def primary():
    data = (np.arange(35, dtype=">i2").reshape(5, 7) * 997 - 12000).astype(">i2")
    hdu = fits.PrimaryHDU(data)
    h = hdu.header
    h["OBSERVER"] = ("O'HARA", "a quote inside")
    h["OBJECT"] = "M 31 'core'"
    h["EXPTIME"] = (1.5, "seconds")
    h["NCOMBINE"] = 3
    h["NEGATIVE"] = -42
    h["FLAG"] = True
    h["NOFLAG"] = False
    h["EMPTY"] = ""
    h["LONGSTR"] = "x" * 60
    h["SMALL"] = 1.25e-12
    h.append(fits.Card.fromstring("EXPO    =                 1E10 / an exponent without a point"))
    h.append(fits.Card.fromstring("DEXPO   =              2.5D-3 / a D exponent"))
    h.append(fits.Card.fromstring("CPLXI   =               (3, 4) / complex integer"))
    h.append(fits.Card.fromstring("CPLXR   =           (1.5, -2.) / complex real"))
    h.append(fits.Card.fromstring("NOVALUE =                      / nothing"))
    h.append(fits.Card.fromstring("SLASH   = 'a/b'                / a slash inside"))
    h["HISTORY"] = "made by the fixture generator"
    return hdu


def extensions():
    rng = np.random.default_rng(5)
    hdus = [fits.ImageHDU((rng.standard_normal((10, 20)) * 100).astype(">f4"), name="FLOAT32")]
    ascii_cols = [fits.Column(name="N", format="I6", array=np.array([1, 22, 333])),
                  fits.Column(name="X", format="E12.4", array=np.array([1.5, -2.25, 3e5]))]
    hdus.append(fits.TableHDU.from_columns(ascii_cols, name="ASCII"))
    # A heap past the end of the main table's block: the next HDU lies beyond it.
    heap = np.array([np.arange(150 * (k + 1), dtype=">i4") for k in range(5)], dtype=object)
    bin_cols = [fits.Column(name="ID", format="J", array=np.arange(5)),
                fits.Column(name="VAR", format="PJ()", array=heap)]
    table = fits.BinTableHDU.from_columns(bin_cols, name="HEAP")
    hdus.append(table)
    hdus.append(fits.ImageHDU(np.arange(12, dtype=">i8").reshape(4, 3) * -123456789012, name="INT64"))
    hdus.append(fits.ImageHDU(np.arange(15, dtype="u1").reshape(3, 5) * 17, name="BYTES"))
    hdus.append(fits.ImageHDU(np.linspace(-1, 1, 8).reshape(2, 2, 2).astype(">f8"), name="CUBE64"))
    hdus.append(fits.ImageHDU((np.arange(12, dtype=">i4").reshape(3, 4) - 6) * 99999, name="INT32"))
    return hdus


def main():
    os.makedirs(OUT, exist_ok=True)
    fits.HDUList([primary()] + extensions()).writeto(os.path.join(OUT, "hdus.fits"), overwrite=True)
    image = fits.ImageHDU(np.arange(6, dtype=">i2").reshape(2, 3), name="ONLY")
    fits.HDUList([fits.PrimaryHDU(), image]).writeto(os.path.join(OUT, "empty_primary.fits"), overwrite=True)


if __name__ == "__main__":
    main()
