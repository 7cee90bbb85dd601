# packages.sh: sourced by the scripts of this folder. install_missing PKG...
# installs the Debian packages of the list that are not installed yet (as
# root, or through sudo); packages already present are left alone. When
# another install holds the package lock it fails at once and says so, in
# place of waiting for the lock.
install_missing() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "installing:$missing"
  apt_log=$(mktemp) || return 1
  if $SUDO apt-get -o DPkg::Lock::Timeout=0 update -qq 2>"$apt_log" &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=0 install -y -qq \
      --no-install-recommends $missing >/dev/null 2>>"$apt_log"; then
    cat "$apt_log" >&2
    rm -f "$apt_log"
    return 0
  fi
  cat "$apt_log" >&2
  if grep -q "Could not get lock" "$apt_log"; then
    echo "another package install holds the package lock: run again when it has finished" >&2
  fi
  rm -f "$apt_log"
  return 1
}

# The number of parallel build and test jobs: VELKOR_JOBS, else every core.
build_jobs() {
  echo "${VELKOR_JOBS:-$(nproc)}"
}
