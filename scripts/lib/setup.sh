# Shared by the scripts: install what the build and the tests need on a fresh
# Debian 12 machine, then configure and build. Source it; do not run it.

TAVRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The programs with their manual pages and icons.
TAVRIN_BUILD_PACKAGES=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev scdoc python3)

# scripts/package: CPack's DEB generator finds the runtime dependencies with
# dpkg-shlibdeps (dpkg-dev) after telling the programs by `file`.
TAVRIN_PACKAGE_TOOLS=("${TAVRIN_BUILD_PACKAGES[@]}" dpkg-dev file)

TAVRIN_PACKAGES=(
  "${TAVRIN_PACKAGE_TOOLS[@]}"
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev googletest
  xvfb xauth x11-utils xdotool imagemagick openbox libx11-dev
  gcc-avr avr-libc binutils-avr srecord
  libsimavr-dev libelf-dev simavr
)

# Everything the build, the tests and the demo need, and the packages given.
tavrin_install_packages() {
  tavrin_install_only "${TAVRIN_PACKAGES[@]}" "$@"
}

# Just the packages given.
tavrin_install_only() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# tavrin_build BUILD_DIR [cmake options...]
tavrin_build() {
  local dir=$1
  shift
  cmake -S "$TAVRIN_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
