#!/bin/bash
# readers.sh: the independent readers the tests check written files with,
# chosen by the file's extension. None of them is ours.
#
#   readers.sh check FILE...          each file must be accepted by its reader
#   readers.sh render FILE OUT.pgm R  draws FILE (png, pdf, svg, eps, ps, ipe,
#                                     wmf, emf) into a greyscale PGM, R pixels
#                                     per inch for page formats, the image's
#                                     own size for PNG
#   readers.sh mesh FILE              reads a PLY file with meshio and prints
#                                     its points, its cell blocks and the
#                                     vertex indices its faces use, as JSON
#   readers.sh pixels FILE OUT.ppm    the colour pixels of a PNG, or of the
#                                     first image placed in a PDF, as a P6 PPM
#   readers.sh svg FILE OUT.svg       a WMF or EMF file as its reader's SVG
#
# Prints one line per file (OK or FAIL and the reason) and exits with the
# number of files that failed. A reader that is not installed is a failure
# (scripts/test.sh installs them all), and so is an extension no reader knows.
set -u
SVGDTD=/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
# ipetoipe runs LaTeX in this folder: readers running side by side must not
# share one.
export IPELATEXDIR="$TMP/latex"
mkdir -p "$IPELATEXDIR"
# meshio is Debian's, run by Debian's Python.
PYTHON=/usr/bin/python3

need() {
  for program in "$@"; do
    command -v "$program" >/dev/null 2>&1 || { echo "reader $program is not installed" >"$TMP/log"; return 1; }
  done
}
# Runs a reader; its output goes into the log.
run() { "$@" >"$TMP/log" 2>&1; }
# Runs a reader that must also be silent on standard error.
quiet() {
  local e rc
  e=$("$@" 2>&1 >/dev/null)
  rc=$?
  echo "$e" >"$TMP/log"
  [ $rc = 0 ] && [ -z "$e" ]
}

check() {
  local f=$1
  case "${f,,}" in
    *.eps)
      need gs awk || return 1
      run gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage "$f" || return 1
      local declared drawn
      declared=$(grep -a -m1 '^%%BoundingBox:' "$f" | awk '{print $2,$3,$4,$5}')
      [ -n "$declared" ] || { echo "no %%BoundingBox" >"$TMP/log"; return 1; }
      drawn=$(gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox "$f" 2>&1 | awk '/^%%BoundingBox:/{print $2,$3,$4,$5}')
      # The ink must lie inside the declared box (1 point of slack).
      awk -v d="$declared" -v h="$drawn" 'BEGIN{split(d,a," ");split(h,b," "); if (h=="") exit 0;
           exit !(b[1]>=a[1]-1 && b[2]>=a[2]-1 && b[3]<=a[3]+1 && b[4]<=a[4]+1)}' ||
        { echo "ink [$drawn] outside the declared box [$declared]" >"$TMP/log"; return 1; } ;;
    *.ps | *.psc)
      need gs || return 1
      run gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage "$f" ;;
    *.pdf)
      need qpdf pdftoppm || return 1
      run qpdf --check "$f" || return 1
      # poppler reports syntax errors and unknown operators on standard error.
      quiet pdftoppm -r 20 -png "$f" "$TMP/p" ;;
    *.svg)
      need xmllint rsvg-convert || return 1
      [ -f "$SVGDTD" ] || { echo "the SVG 1.1 DTD (w3c-sgml-lib) is not installed" >"$TMP/log"; return 1; }
      run xmllint --noout --nonet --huge "$f" || return 1
      run xmllint --noout --nonet --huge --dtdvalid "$SVGDTD" "$f" || return 1
      quiet rsvg-convert -o "$TMP/s.png" "$f" ;;
    *.ipe)
      need ipetoipe qpdf || return 1
      # ipetoipe runs LaTeX on every label and fails when LaTeX does.
      run ipetoipe -pdf "$f" "$TMP/i.pdf" || return 1
      run qpdf --check "$TMP/i.pdf" ;;
    *.wmf)
      need wmf2svg xmllint || return 1
      quiet wmf2svg -o "$TMP/w.svg" "$f" || return 1
      run xmllint --noout --nonet "$TMP/w.svg" ;;
    *.emf)
      need emf2svg-conv xmllint || return 1
      quiet emf2svg-conv -i "$f" -o "$TMP/e.svg" || return 1
      run xmllint --noout --nonet "$TMP/e.svg" ;;
    *.ply)
      mesh "$f" >/dev/null ;;
    *.plt | *.hpgl | *.hgl | *.hpg)
      need hp2xx || return 1
      # hp2xx exits 0 on unknown commands: its counters tell. TR (HP-GL/2)
      # and a closing ESC.Z are tolerated, and so are pen numbers beyond
      # hp2xx's own pen table (plotters differ in their number of pens).
      run hp2xx -m eps -f "$TMP/h.eps" "$f" || return 1
      local ignored allowed events pens
      ignored=$(sed -n 's/.*command(s) ignored: *\([0-9]*\).*/\1/p' "$TMP/log")
      allowed=$(($(grep -o -E '\bTR: ignored' "$TMP/log" | wc -l) + $(grep -a -c $'\033\\.Z' "$f")))
      events=$(sed -n 's/.*Unexpected event(s): *\([0-9]*\).*/\1/p' "$TMP/log")
      pens=$(grep -c "Illegal pen number" "$TMP/log")
      [ "${ignored:-1}" -le "$allowed" ] && [ "${events:-1}" -le "$pens" ] ;;
    *.java)
      need javac || return 1
      mkdir -p "$TMP/j"
      run javac -Xlint:-removal -d "$TMP/j" "$f" ;;
    *.tif | *.tiff)
      need tiffinfo tifftopnm || return 1
      run tiffinfo -D "$f" || return 1
      quiet tifftopnm -quiet "$f" ;;
    *.png)
      need pngcheck pngtopnm || return 1
      run pngcheck -q "$f" || return 1
      quiet pngtopnm "$f" ;;
    *.gif)
      need gif2rgb giftopnm || return 1
      run gif2rgb -o "$TMP/g" "$f" || return 1
      quiet giftopnm --alphaout=/dev/null "$f" ;;
    *.bmp)
      need bmptopnm || return 1
      quiet bmptopnm -quiet "$f" ;;
    *.ppm | *.pgm | *.pbm | *.pnm | *.pam)
      need pamtopnm || return 1
      quiet pamtopnm "$f" ;;
    *)
      echo "no reader knows this kind of file" >"$TMP/log"
      return 1 ;;
  esac
}

# The PLY file read by meshio: its points, its cell blocks (type, cells,
# vertices per cell) and the distinct vertex indices of its faces.
mesh() {
  need "$PYTHON" || return 1
  "$PYTHON" - "$1" 2>"$TMP/log" <<'PY'
import json, sys
import meshio
m = meshio.read(sys.argv[1], file_format="ply")
used = set()
blocks = []
for b in m.cells:
    blocks.append([b.type, int(b.data.shape[0]), int(b.data.shape[1]) if b.data.ndim == 2 else 0])
    used.update(int(i) for i in b.data.ravel())
print(json.dumps({"points": int(m.points.shape[0]), "cells": blocks, "indices": len(used),
                  "max_index": max(used) if used else -1}))
PY
}

# An SVG drawn into a greyscale PGM, res pixels per inch of 96 pixels.
svg_to_pgm() {
  local svg=$1 out=$2 res=$3
  need rsvg-convert pngtopnm ppmtopgm || return 1
  run rsvg-convert -z "$(awk -v r="$res" 'BEGIN{print r/96}')" -o "$TMP/r.png" "$svg" || return 1
  pngtopnm -mix -background white "$TMP/r.png" 2>"$TMP/log" | ppmtopgm >"$out" 2>>"$TMP/log"
}

render() {
  local f=$1 out=$2 res=$3
  case "${f,,}" in
    *.png)
      need pngtopnm ppmtopgm || return 1
      pngtopnm -mix -background white "$f" 2>"$TMP/log" | ppmtopgm >"$out" 2>>"$TMP/log" ;;
    *.pdf)
      need pdftoppm || return 1
      run pdftoppm -r "$res" -gray -singlefile "$f" "$TMP/r" || return 1
      mv "$TMP/r.pgm" "$out" ;;
    *.svg)
      # SVG lengths are in pixels of 96 per inch.
      svg_to_pgm "$f" "$out" "$res" ;;
    *.ipe)
      need ipetoipe pdftoppm || return 1
      run ipetoipe -pdf "$f" "$TMP/i.pdf" || return 1
      run pdftoppm -r "$res" -gray -singlefile "$TMP/i.pdf" "$TMP/r" || return 1
      mv "$TMP/r.pgm" "$out" ;;
    *.wmf)
      need wmf2svg || return 1
      run wmf2svg -o "$TMP/w.svg" "$f" || return 1
      svg_to_pgm "$TMP/w.svg" "$out" "$res" ;;
    *.emf)
      need emf2svg-conv || return 1
      run emf2svg-conv -i "$f" -o "$TMP/e.svg" || return 1
      svg_to_pgm "$TMP/e.svg" "$out" "$res" ;;
    *.eps | *.ps | *.psc)
      need gs || return 1
      run gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r"$res" -sOutputFile="$out" "$f" ;;
    *)
      echo "no renderer knows this kind of file" >"$TMP/log"
      return 1 ;;
  esac
  [ -s "$out" ] || { echo "nothing drawn" >>"$TMP/log"; return 1; }
}

report() {
  if [ "$1" = 0 ]; then
    echo "OK    $2"
  else
    echo "FAIL  $2: $(grep -v '^\s*$' "$TMP/log" | head -2 | tr '\n' ' ' | cut -c1-200)"
  fi
}

pixels() {
  case "${1,,}" in
    *.png)
      need pngtopnm || return 1
      pngtopnm "$1" >"$2" 2>"$TMP/log" ;;
    *.pdf)
      need pdfimages pngtopnm || return 1
      run pdfimages -png -f 1 -l 1 "$1" "$TMP/image" || return 1
      [ -f "$TMP/image-000.png" ] || { echo "no image on the first page" >"$TMP/log"; return 1; }
      pngtopnm "$TMP/image-000.png" >"$2" 2>"$TMP/log" ;;
    *)
      echo "no pixel reader for $1" >"$TMP/log"
      return 1 ;;
  esac
}

as_svg() {
  case "${1,,}" in
    *.wmf)
      need wmf2svg || return 1
      run wmf2svg -o "$2" "$1" ;;
    *.emf)
      need emf2svg-conv || return 1
      run emf2svg-conv -i "$1" -o "$2" ;;
    *)
      echo "no SVG converter for $1" >"$TMP/log"
      return 1 ;;
  esac
}

command=${1:-}
shift || true
case "$command" in
  check)
    fails=0
    for f in "$@"; do
      check "$f"
      rc=$?
      report $rc "$f"
      [ $rc = 0 ] || fails=$((fails + 1))
    done
    exit $fails ;;
  render)
    [ $# = 3 ] || { echo "usage: readers.sh render FILE OUT.pgm RES" >&2; exit 2; }
    render "$1" "$2" "$3"
    rc=$?
    report $rc "$1"
    [ $rc = 0 ] ;;
  mesh)
    [ $# = 1 ] || { echo "usage: readers.sh mesh FILE" >&2; exit 2; }
    mesh "$1" || { report 1 "$1"; exit 1; } ;;
  pixels)
    [ $# = 2 ] || { echo "usage: readers.sh pixels FILE OUT.ppm" >&2; exit 2; }
    pixels "$1" "$2"
    rc=$?
    report $rc "$1"
    [ $rc = 0 ] ;;
  svg)
    [ $# = 2 ] || { echo "usage: readers.sh svg FILE OUT.svg" >&2; exit 2; }
    as_svg "$1" "$2"
    rc=$?
    report $rc "$1"
    [ $rc = 0 ] ;;
  *)
    echo "usage: readers.sh check FILE... | render FILE OUT.pgm RES | mesh FILE | pixels FILE OUT.ppm | svg FILE OUT.svg" >&2
    exit 2 ;;
esac
