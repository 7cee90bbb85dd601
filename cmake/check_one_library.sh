#!/bin/sh
# check_one_library.sh TESTLIB PROGRAM... -- ALONE...
# Every test program holds one copy of the library's state at most: it links
# the test library TESTLIB (when it calls the library), does not link
# libvelorc.so, and defines none of the
# routines TESTLIB defines (a static copy of the library linked in beside it
# would). A program after "--" links no plotting library at all (it loads
# libvelorc.so by itself).
set -u
lib=$1
shift
exported=$(mktemp)
trap 'rm -f "$exported" "$exported.own" "$exported.copied"' EXIT
# Strong definitions only: inline functions and templates are weak in both.
nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$exported"
[ -s "$exported" ] || { echo "$lib exports nothing"; exit 1; }
libname=$(basename "$lib")
status=0
alone=0
for p; do
  if [ "$p" = "--" ]; then
    alone=1
    continue
  fi
  needed=$(readelf -d "$p" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || { echo "$p: not readable"; exit 1; }
  case " $(echo $needed) " in
    *" libvelorc.so"*) echo "$p links libvelorc.so"; status=1 ;;
  esac
  has_test_lib=0
  for n in $needed; do [ "$n" = "$libname" ] && has_test_lib=1; done
  if [ $alone = 1 ]; then
    [ $has_test_lib = 0 ] || { echo "$p links the test library"; status=1; }
  fi
  # Data the program refers to is copied into it at load time (a copy
  # relocation) and the library then uses that copy: one copy still.
  nm --defined-only "$p" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u >"$exported.own"
  readelf -rW "$p" | awk '$3 ~ /_COPY$/ {print $5}' | sed 's/@.*//' | sort -u >"$exported.copied"
  comm -23 "$exported.own" "$exported.copied" >"$exported.kept"
  mv "$exported.kept" "$exported.own"
  copies=$(comm -12 "$exported" "$exported.own" | head -3)
  if [ -n "$copies" ]; then
    echo "$p defines routines of the library itself:" $copies
    status=1
  fi
done
exit $status
