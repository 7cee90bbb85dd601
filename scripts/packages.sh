# packages.sh: sourced by the scripts of this folder. install_missing PKG...
# installs the Debian packages of the list that are not installed yet (as
# root, or through sudo); packages already present are left alone.
install_missing() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi
  echo "installing:$missing"
  $SUDO apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null || return 1
}

# The number of parallel build and test jobs: VELKOR_JOBS, else every core.
build_jobs() {
  echo "${VELKOR_JOBS:-$(nproc)}"
}
