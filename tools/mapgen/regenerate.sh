#!/bin/sh
# regenerate.sh SOURCE_DIR [--check]: fetches the pinned data packages (the
# npm packages world-atlas and us-atlas; GSHHG comes from Debian's
# gmt-gshhg-low, installed by scripts/test.sh), runs the converter, and
# either writes data/map of the source tree or, with --check, fails unless
# what it makes equals the committed files byte for byte.
set -eu
source=$1
mode=${2:-}
WORLD_ATLAS=world-atlas@2.0.2
WORLD_ATLAS_SHA256=032e7765f2ce00edaeafec23ff22bc3b77e42987c257da944cc585b452c05b97
US_ATLAS=us-atlas@3.0.1
US_ATLAS_SHA256=e6daba1800885868303ad3549da62f85a557b8142bb72629ec15651de62f9c5d
GSHHG=/usr/share/gmt-gshhg

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "mapgen: $*" >&2; exit 1; }

[ -f "$GSHHG/binned_GSHHS_l.nc" ] || fail "$GSHHG holds no GSHHG files (package gmt-gshhg-low)"
fetch() {  # package@version sha256 folder
  (cd "$tmp" && npm pack --silent "$1" >pack.out 2>pack.err) || { cat "$tmp/pack.err" >&2; fail "npm pack $1 failed"; }
  tgz="$tmp/$(tail -n 1 "$tmp/pack.out")"
  echo "$2  $tgz" | sha256sum -c - >/dev/null || fail "$1 is not the pinned package"
  mkdir -p "$tmp/$3"
  tar -xzf "$tgz" -C "$tmp/$3" --strip-components=1
}
fetch "$WORLD_ATLAS" "$WORLD_ATLAS_SHA256" world
fetch "$US_ATLAS" "$US_ATLAS_SHA256" us

/usr/bin/python3 "$source/tools/mapgen/mapgen.py" "$tmp/world" "$tmp/us" "$GSHHG" "$tmp/out" >"$tmp/mapgen.log" ||
  { cat "$tmp/mapgen.log" >&2; fail "the converter failed"; }
# The GSHHG files travel with their licence: the LGPL version 3 and the GPL
# version 3 it adds to, as gmt-gshhg-low's copyright file names them.
LICENSES=/usr/share/common-licenses
[ -f "$LICENSES/LGPL-3" ] && [ -f "$LICENSES/GPL-3" ] || fail "$LICENSES lacks LGPL-3 or GPL-3 (package base-files)"
cp "$LICENSES/LGPL-3" "$tmp/out/GSHHG-LGPL-3.txt"
cp "$LICENSES/GPL-3" "$tmp/out/GSHHG-GPL-3.txt"
if [ "$mode" = --check ]; then
  diff -r "$tmp/out" "$source/data/map" >"$tmp/diff" 2>&1 || { cat "$tmp/diff" >&2; fail "data/map differs from what the converter makes"; }
  echo "data/map is what the converter makes"
else
  rm -rf "$source/data/map"
  mkdir -p "$source/data/map"
  cp "$tmp"/out/* "$source/data/map/"
  cat "$tmp/mapgen.log"
fi
