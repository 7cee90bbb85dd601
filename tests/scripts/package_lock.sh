#!/bin/sh
# package_lock.sh SOURCE_DIR: when another install holds the package lock,
# the scripts' install_missing fails at once and says so, even where apt is
# set to wait for the lock (DPkg::Lock::Timeout). apt-get runs for real, on
# a package database of its own whose locks this test holds; it finds no
# package sources, so nothing is fetched or installed.
set -u
src=$1
tmp=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/dpkg/updates" "$tmp/dpkg/info" "$tmp/lists/partial" "$tmp/cache/archives/partial" "$tmp/bin"
: >"$tmp/dpkg/status"
cat >"$tmp/apt.conf" <<CONF
Dir::State::status "$tmp/dpkg/status";
Dir::State::Lists "$tmp/lists";
Dir::Cache "$tmp/cache";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "$tmp/none";
DPkg::Lock::Timeout "3600";
CONF
# Without root the scripts call sudo: here it runs the command as it is.
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
chmod +x "$tmp/bin/sudo"

# Hold dpkg's locks as an install in progress does (fcntl locks).
/usr/bin/python3 - "$tmp" <<'PY' &
import fcntl, os, sys, time
folder = sys.argv[1]
held = [os.open(os.path.join(folder, "dpkg", n), os.O_RDWR | os.O_CREAT) for n in ("lock-frontend", "lock")]
for fd in held:
    fcntl.lockf(fd, fcntl.LOCK_EX)
open(os.path.join(folder, "held"), "w").close()
time.sleep(600)
PY
holder=$!
while [ ! -e "$tmp/held" ]; do
  kill -0 "$holder" 2>/dev/null || { echo "the lock holder ended"; exit 1; }
  sleep 0.1
done

out=$(cd "$src" && APT_CONFIG="$tmp/apt.conf" PATH="$tmp/bin:$PATH" sh -c '. scripts/packages.sh; install_missing velkor-lock-probe' 2>&1)
code=$?
status=0
[ $code != 0 ] || { echo "install_missing succeeded with the lock held"; status=1; }
case $out in
  *"another package install holds the package lock"*) ;;
  *) echo "no word of the lock in:"; echo "$out"; status=1 ;;
esac
exit $status
