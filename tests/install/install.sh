#!/bin/sh
# install.sh BUILD_DIR SOURCE_DIR LIBDIR [COMPILER_FLAGS]: installs the
# build into a temporary prefix and uses it as a user would, from folders
# outside the source tree: the layout, a program built with pkg-config, one
# built with find_package, and the installed velvsl running an installed
# example script. Exits non-zero with the reason on the first failure.
set -u
build=$1 source=$2 libdir=$3 flags=${4:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

fail() {
  echo "install: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install failed"; }

version=$(sed -n 's/^Version: //p' "$prefix/$libdir/pkgconfig/velkor.pc")
major=${version%%.*}
for f in bin/velvsl include/velorc.h "$libdir/libvelorc.so.$version" "$libdir/pkgconfig/velkor.pc" \
         "$libdir/cmake/velkor/velkorConfig.cmake" "$libdir/cmake/velkor/velkorConfigVersion.cmake" \
         share/velkor/vsl/curve.vsl share/doc/velkor/LICENSE share/doc/velkor/NOTICE \
         share/velkor/map/map1.dat share/velkor/map/line5.dat share/velkor/map/gshhs_l.b \
         share/velkor/hlp/vslhlp0.txt share/velkor/hlp/vslhlp9.txt share/velkor/man/vslman0.txt \
         share/velkor/man/vslman11.txt share/doc/velkor/guide/index.md share/doc/velkor/reference/README.md; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ "$(readlink "$prefix/$libdir/libvelorc.so")" = "libvelorc.so.$major" ] || fail "libvelorc.so does not lead to libvelorc.so.$major"
[ "$(readlink "$prefix/$libdir/libvelorc.so.$major")" = "libvelorc.so.$version" ] || fail "libvelorc.so.$major does not lead to libvelorc.so.$version"
readelf -d "$prefix/$libdir/libvelorc.so.$version" | grep -q "SONAME.*libvelorc.so.$major]" || fail "the library's SONAME is not libvelorc.so.$major"
readelf -d "$prefix/bin/velvsl" | grep -q "NEEDED.*libvelorc.so.$major]" || fail "velvsl does not need libvelorc.so.$major"

# Each user program runs in a folder of its own and must write a PNG that
# pngcheck accepts.
run_user() {
  name=$1 program=$2
  mkdir -p "$tmp/run_$name"
  (cd "$tmp/run_$name" && "$program" >out.txt 2>&1) || { cat "$tmp/run_$name/out.txt"; fail "$name: the program failed"; }
  pngcheck -q "$tmp/run_$name/velkor.png" >/dev/null 2>&1 || fail "$name: no valid velkor.png"
}

# With pkg-config; the program finds the library by its run path.
cp "$source/tests/install/user_project/user.c" "$tmp/user.c"
PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --exists velkor || fail "pkg-config does not know velkor"
cflags=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --cflags velkor)
libs=$(PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig" pkg-config --libs velkor)
# shellcheck disable=SC2086
cc $flags $cflags -o "$tmp/user_pc" "$tmp/user.c" $libs -lm -Wl,-rpath,"$prefix/$libdir" >"$tmp/cc.log" 2>&1 ||
  { cat "$tmp/cc.log"; fail "pkg-config: the user program does not build"; }
run_user pkg-config "$tmp/user_pc"

# With find_package and the imported target.
cp -r "$source/tests/install/user_project" "$tmp/project"
cmake -S "$tmp/project" -B "$tmp/project/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/cmake.log" 2>&1 || { cat "$tmp/cmake.log"; fail "find_package(velkor) failed"; }
cmake --build "$tmp/project/build" >"$tmp/build.log" 2>&1 || { cat "$tmp/build.log"; fail "find_package: the user program does not build"; }
run_user find_package "$tmp/project/build/user"

# The installed interpreter runs an installed example script by its name
# from an outside folder: it finds it in the vsl folder of the
# installation folder.
mkdir -p "$tmp/outside"
(cd "$tmp/outside" && env -u VSL_PATH VELKOR="$prefix/share/velkor" "$prefix/bin/velvsl" -D=png curve >out.txt 2>&1) ||
  { cat "$tmp/outside/out.txt"; fail "the installed velvsl failed"; }
pngcheck -q "$tmp/outside/velkor.png" >/dev/null 2>&1 || fail "the installed velvsl wrote no valid velkor.png"

# Without VELKOR the installation finds its own data folder beside the
# library, wherever it was installed: the scripts and the map data.
mkdir -p "$tmp/bare"
cat >"$tmp/bare/world.vsl" <<'EOS'
%VSL
METAFL('PNG')
SETFIL('world.png')
VELINI()
GRAFMP(-180, 180, -180, 90, -90, 90, -90, 30)
WORLD()
VELFIN()
EOS
(cd "$tmp/bare" && env -u VSL_PATH -u VELKOR "$prefix/bin/velvsl" -D=png curve >curve.txt 2>&1) ||
  { cat "$tmp/bare/curve.txt"; fail "without VELKOR, the installed velvsl does not find curve"; }
pngcheck -q "$tmp/bare/velkor.png" >/dev/null 2>&1 || fail "without VELKOR, no valid velkor.png"
(cd "$tmp/bare" && env -u VSL_PATH -u VELKOR "$prefix/bin/velvsl" world.vsl >world.txt 2>&1) ||
  { cat "$tmp/bare/world.txt"; fail "without VELKOR, world() failed"; }
! grep -q "<<<< Warning\|>>>>" "$tmp/bare/world.txt" || { cat "$tmp/bare/world.txt"; fail "without VELKOR, world() warned"; }
pngcheck -q "$tmp/bare/world.png" >/dev/null 2>&1 || fail "without VELKOR, world() wrote no valid world.png"
[ -f "$prefix/share/velkor/map/GSHHG-LGPL-3.txt" ] || fail "the GSHHG licence is not installed with the map data"
echo "installed and used: $prefix"
