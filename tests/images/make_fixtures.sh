#!/bin/sh
# Makes the image fixtures (the readers' test files and fuzz seeds) with
# independent tools: ImageMagick, PIL, giflib's gifbuild and libtiff's
# tiffcp, plus small generators of our own for RLE4 and top-down BMP files
# and the TIFF kinds no tool writes on request. Run from anywhere; writes
# into tests/fuzz/corpus/{bmp,gif,png,tiff}. The files are committed: run
# it again only to change the matrix.
set -eu
top="$(cd "$(dirname "$0")/../.." && pwd)"
out="$top/tests/fuzz/corpus"
PY=/usr/bin/python3
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/bmp" "$out/gif" "$out/png" "$out/tiff"

# Source pictures: a seeded plasma with odd sizes, and a gradient.
convert -seed 7 -size 37x23 plasma:fractal "$tmp/p37.ppm"
convert -seed 3 -size 33x5 plasma:red-blue "$tmp/p33.ppm"
convert -size 5x3 gradient:yellow-navy "$tmp/g5.ppm"
convert -seed 9 -size 41x29 plasma:fractal "$tmp/p41.ppm"
nochunks="-define png:exclude-chunk=bKGD,date,time,tIME,zTXt,tEXt"

# BMP: Windows 3 files of 1, 4, 8 and 24 bits, RLE8, OS/2 core headers,
# version-5 headers with 16 and 32-bit bit fields.
convert "$tmp/p37.ppm" -monochrome BMP3:"$out/bmp/mono_37x23.bmp"
convert "$tmp/p33.ppm" -monochrome BMP3:"$out/bmp/mono_33x5.bmp"
convert "$tmp/p37.ppm" -colors 16 -compress none BMP3:"$out/bmp/pal4_37x23.bmp"
convert "$tmp/g5.ppm" -colors 9 -compress none BMP3:"$out/bmp/pal4_5x3.bmp"
convert "$tmp/p37.ppm" -colors 200 -compress none BMP3:"$out/bmp/pal8_37x23.bmp"
convert "$tmp/p41.ppm" -colors 60 -compress RLE BMP3:"$out/bmp/rle8_41x29.bmp"
convert "$tmp/p37.ppm" -type truecolor BMP3:"$out/bmp/rgb24_37x23.bmp"
convert "$tmp/g5.ppm" -crop 1x3+0+0 -type truecolor BMP3:"$out/bmp/rgb24_1x3.bmp"
convert "$tmp/p37.ppm" -colors 16 BMP2:"$out/bmp/os2_pal4_37x23.bmp"
convert "$tmp/p33.ppm" -type truecolor BMP2:"$out/bmp/os2_rgb24_33x5.bmp"
convert "$tmp/p37.ppm" -define bmp:subtype=RGB565 BMP:"$out/bmp/v5_rgb565_37x23.bmp"
convert "$tmp/p37.ppm" -alpha set -channel A -fx 0.5 -type truecolormatte BMP:"$out/bmp/v5_argb32_37x23.bmp"
# RLE4 and top-down rows by our own generator (PIL writes neither).
$PY "$top/tests/images/bmp_generator.py" "$out/bmp"

# PNG: every colour type and bit depth, interlaced ones, tRNS and bKGD.
convert "$tmp/p37.ppm" -colorspace gray -depth 1 $nochunks PNG:"$out/png/grey1_37x23.png"
convert "$tmp/p37.ppm" -colorspace gray -depth 2 $nochunks PNG:"$out/png/grey2_37x23.png"
convert "$tmp/p37.ppm" -colorspace gray -depth 4 $nochunks PNG:"$out/png/grey4_37x23.png"
convert "$tmp/p37.ppm" -colorspace gray -depth 8 $nochunks -define png:color-type=0 PNG:"$out/png/grey8_37x23.png"
convert "$tmp/p37.ppm" -colorspace gray -depth 16 $nochunks -define png:bit-depth=16 PNG:"$out/png/grey16_37x23.png"
convert "$tmp/p37.ppm" $nochunks PNG24:"$out/png/rgb8_37x23.png"
convert "$tmp/p37.ppm" $nochunks PNG48:"$out/png/rgb16_37x23.png"
convert "$tmp/p37.ppm" -colors 2 $nochunks -define png:bit-depth=1 -define png:color-type=3 PNG:"$out/png/pal1_37x23.png"
convert "$tmp/p37.ppm" -colors 4 $nochunks -define png:bit-depth=2 -define png:color-type=3 PNG:"$out/png/pal2_37x23.png"
convert "$tmp/p37.ppm" -colors 16 $nochunks -define png:bit-depth=4 -define png:color-type=3 PNG:"$out/png/pal4_37x23.png"
convert "$tmp/p37.ppm" -colors 100 $nochunks PNG8:"$out/png/pal8_37x23.png"
convert "$tmp/p37.ppm" -colorspace gray -alpha set -channel A -fx "i/w" $nochunks -define png:color-type=4 -define png:bit-depth=16 PNG:"$out/png/greya16_37x23.png"
convert "$tmp/p37.ppm" -alpha set -channel A -fx "j/h" $nochunks PNG32:"$out/png/rgba8_37x23.png"
convert "$tmp/p37.ppm" -alpha set -channel A -fx "j/h" $nochunks PNG64:"$out/png/rgba16_37x23.png"
convert "$tmp/p41.ppm" -interlace PNG $nochunks PNG24:"$out/png/rgb8_interlaced_41x29.png"
convert "$tmp/g5.ppm" -crop 3x3+0+0 -interlace PNG $nochunks PNG24:"$out/png/rgb8_interlaced_3x3.png"
convert "$tmp/p37.ppm" -colorspace gray -depth 2 -interlace PNG $nochunks PNG:"$out/png/grey2_interlaced_37x23.png"
$PY "$top/tests/images/png_generator.py" "$tmp/p37.ppm" "$out/png"

# GIF: 87a and 89a, interlaced, with comments and extensions.
convert "$tmp/p37.ppm" -colors 64 GIF87:"$out/gif/gif87_37x23.gif"
convert "$tmp/p41.ppm" -colors 200 -interlace GIF GIF:"$out/gif/interlaced_41x29.gif"
convert "$tmp/g5.ppm" -crop 5x3+0+0 +repage -colors 4 -interlace GIF GIF:"$out/gif/interlaced_5x3.gif"
$PY "$top/tests/images/gif_generator.py" "$tmp/p37.ppm" "$out/gif"
gifbuild "$top/tests/images/gifbuild_4x4.txt" > "$out/gif/gifbuild_4x4.gif"

# TIFF: uncompressed sources by PIL and ImageMagick, then tiffcp for LZW,
# PackBits, the predictor, strips of several rows, tiles and big-endian
# files; palette, bilevel, 2, 4 and 16-bit grey, 16-bit RGB and float32.
t="$out/tiff"
$PY - "$tmp" <<'PIL'
import sys
import numpy as np
from PIL import Image
d = sys.argv[1]
im = Image.open(d + "/p37.ppm")
im.save(d + "/rgb8.tif")
im.convert("L").save(d + "/grey8.tif")
im.convert("P", palette=Image.ADAPTIVE, colors=200).save(d + "/pal8.tif")
im.convert("1").save(d + "/bilevel.tif")
Image.open(d + "/p41.ppm").save(d + "/rgb41.tif")
grey = np.asarray(im.convert("L")).astype("float32") / 37.5 - 2.0
Image.fromarray(grey, mode="F").save(d + "/float32.tif")
PIL
convert "$tmp/p37.ppm" -colorspace gray -depth 16 -compress none TIFF:"$tmp/grey16.tif"
convert "$tmp/p37.ppm" -depth 16 -compress none TIFF:"$tmp/rgb16.tif"
convert "$tmp/p37.ppm" -colorspace gray -depth 4 -compress none TIFF:"$tmp/grey4.tif"
convert "$tmp/p37.ppm" -colorspace gray -depth 2 -compress none TIFF:"$tmp/grey2.tif"
convert "$tmp/p37.ppm" -colors 16 -depth 4 -type Palette -compress none TIFF:"$tmp/pal4.tif"
convert "$tmp/p37.ppm" -colors 4 -depth 2 -type Palette -compress none TIFF:"$tmp/pal2.tif"
cp "$tmp/grey8.tif" "$t/white_is_zero8_37x23.tif" && tiffset -s 262 0 "$t/white_is_zero8_37x23.tif"
tiffcp "$tmp/rgb8.tif" "$t/rgb8_37x23.tif"
tiffcp -c lzw "$tmp/rgb41.tif" "$t/rgb8_lzw_41x29.tif"
tiffcp -c lzw:2 "$tmp/rgb41.tif" "$t/rgb8_lzw_pred_41x29.tif"
tiffcp -c packbits -r 4 "$tmp/rgb8.tif" "$t/rgb8_packbits_strips_37x23.tif"
tiffcp -c lzw -t -w 16 -l 16 "$tmp/rgb41.tif" "$t/rgb8_lzw_tiles_41x29.tif"
tiffcp -B -c lzw:2 -r 5 "$tmp/rgb8.tif" "$t/rgb8_lzw_pred_be_37x23.tif"
tiffcp -c lzw:2 -r 7 "$tmp/grey8.tif" "$t/grey8_lzw_pred_37x23.tif"
tiffcp -B -c packbits -t -w 16 -l 16 "$tmp/grey8.tif" "$t/grey8_packbits_tiles_be_37x23.tif"
tiffcp -c lzw "$tmp/pal8.tif" "$t/pal8_lzw_37x23.tif"
tiffcp "$tmp/pal4.tif" "$t/pal4_37x23.tif"
tiffcp -B "$tmp/pal2.tif" "$t/pal2_be_37x23.tif"
tiffcp "$tmp/bilevel.tif" "$t/bilevel_37x23.tif"
tiffcp -B -c packbits "$tmp/bilevel.tif" "$t/bilevel_packbits_be_37x23.tif"
tiffcp "$tmp/grey4.tif" "$t/grey4_37x23.tif"
tiffcp -B "$tmp/grey2.tif" "$t/grey2_be_37x23.tif"
tiffcp "$tmp/grey16.tif" "$t/grey16_37x23.tif"
tiffcp -B "$tmp/grey16.tif" "$t/grey16_be_37x23.tif"
tiffcp -c lzw "$tmp/rgb16.tif" "$t/rgb16_lzw_37x23.tif"
tiffcp -B "$tmp/rgb16.tif" "$t/rgb16_be_37x23.tif"
tiffcp "$tmp/float32.tif" "$t/float32_37x23.tif"
tiffcp -B "$tmp/float32.tif" "$t/float32_be_37x23.tif"
tiffcp -B -c lzw "$tmp/float32.tif" "$t/float32_lzw_be_37x23.tif"
# PIL swaps the bytes of big-endian compressed floats twice: that file's
# picture is PIL's decoding of the same image uncompressed.
$PY - "$top/tests/images" "$t/float32_37x23.tif" "$top/tests/images/expected/float32_lzw_be_37x23.ppm" <<'PIL'
import subprocess
import sys
lines = subprocess.run(["/usr/bin/python3", sys.argv[1] + "/pil_pixels.py", sys.argv[2]], check=True,
                       capture_output=True, text=True).stdout.split()
with open(sys.argv[3], "wb") as f:
    f.write(b"P6\n%s %s\n255\n" % (lines[0].encode(), lines[1].encode()) + bytes.fromhex(lines[2]))
PIL
$PY "$top/tests/images/tiff_generator.py" "$t" "$top/tests/images/expected"
