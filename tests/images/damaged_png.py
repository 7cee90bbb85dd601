"""Makes damaged/rgb8_bad_check_37x23.png: the corpus file rgb8_37x23.png with
one byte of its deflate stream's last block inverted, 398 bytes before the
end of its only IDAT chunk, and the chunk's CRC made right again. The stream
still inflates to every scanline, with wrong pixels; zlib reports
"incorrect data check" only at the stream's end. Run with Debian's python3
from anywhere; the file is committed."""
import os
import struct
import sys
import zlib

here = os.path.dirname(os.path.abspath(__file__))
src = os.path.join(here, "..", "fuzz", "corpus", "png", "rgb8_37x23.png")
out = os.path.join(here, "damaged", "rgb8_bad_check_37x23.png")

b = bytearray(open(src, "rb").read())
at, idat = 8, None
while at + 8 <= len(b):
    n = struct.unpack(">I", b[at:at + 4])[0]
    if b[at + 4:at + 8] == b"IDAT":
        assert idat is None, "one IDAT chunk expected"
        idat = (at, n)
    at += 12 + n
at, n = idat
w, h = struct.unpack(">II", b[16:24])
need = h * (3 * w + 1)
intact = zlib.decompress(bytes(b[at + 8:at + 8 + n]))
b[at + 8 + n - 398] ^= 0xFF
data = bytes(b[at + 8:at + 8 + n])
b[at + 8 + n:at + 12 + n] = struct.pack(">I", zlib.crc32(b[at + 4:at + 8 + n]))

# Inflated byte by byte: every scanline comes out (with other bytes than
# the intact file's) before the checksum fails.
z, got, error = zlib.decompressobj(), b"", None
for i in range(len(data)):
    try:
        got += z.decompress(data[i:i + 1])
    except zlib.error as e:
        error = str(e)
        break
assert error is not None and "incorrect data check" in error, error
assert len(got) >= need and got[:need] != intact[:need]
open(out, "wb").write(bytes(b))
print(out, "scanline bytes that differ:", sum(1 for i in range(need) if got[i] != intact[i]))
