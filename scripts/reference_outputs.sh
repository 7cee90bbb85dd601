#!/bin/bash
# reference_outputs.sh BUILD OUT: writes every reference output of the build
# in folder BUILD (a release build with the tests and examples) into OUT, with
# dates, times and temporary names masked, so that two builds compare file by
# file with scripts/compare_outputs.py:
#   OUT/tests/<binary>/<suite>.<test>/  what each test left in its folder
#   OUT/examples/<program>/             the example programs' files and output
#   OUT/scripts/<script>/<device>/      each plotting script of the corpus on
#                                       every file device, and on the screens
#                                       (read back with RPNG before VELFIN)
# Usage: bash scripts/reference_outputs.sh build /tmp/ref-new
#        python3 scripts/compare_outputs.py /tmp/ref-old /tmp/ref-new
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
rm -rf "$out"
mkdir -p "$out/tests" "$out/examples" "$out/scripts"
out=$(cd "$out" && pwd)
export VELKOR_HEADLESS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== tests"
for t in "$build"/tests/test_*; do
  [ -x "$t" ] || continue
  name=$(basename "$t")
  (cd "$work" && VELKOR_KEEP_OUTPUTS="$out/tests/$name" timeout 600 "$t" >/dev/null 2>&1)
done

echo "== examples"
for e in "$build"/examples/*; do
  [ -x "$e" ] && [ -f "$e" ] || continue
  name=$(basename "$e")
  d="$out/examples/$name"
  mkdir -p "$d"
  (cd "$d" && timeout 60 "$e" >stdout.txt 2>&1 </dev/null; echo "status $?" >>stdout.txt)
done

echo "== scripts"
devices="gksv cgm wmf emf hpgl hpa4 post pscl eps ps pdf svg ipe java tiff imag png ppm bmp gif xwin gl"
for s in "$top"/examples/*.vsl "$top"/tests/vsl/scripts/*.vsl; do
  grep -qi '^ *VELFIN' "$s" || continue
  name=$(basename "$s" .vsl)
  for dev in $devices; do
    d="$out/scripts/$name/$dev"
    mkdir -p "$d"
    script="$s"
    case $dev in
      xwin|gl) # read the screen back before the window goes
        sed 's/^\( *\)VELFIN *(/\1RPNG("screen.png")\n\1VELFIN(/I' "$s" >"$work/$name.vsl"
        script="$work/$name.vsl" ;;
    esac
    (cd "$d" && env -u VSL_DATA VELKOR=/nonexistent VSL_PATH="$(dirname "$s")" \
       timeout 60 "$build/vsl/velvsl" -D=$dev "$script" >stdout.txt 2>&1 </dev/null
     echo "status $?" >>stdout.txt)
    rm -f "$work/$name.vsl"
  done
done

/usr/bin/python3 "$top/scripts/compare_outputs.py" --mask "$out" "$top"
echo "wrote $(find "$out" -type f | wc -l) files into $out"
