# Shared by the scripts: install what each of them needs on a fresh Debian 12
# machine, then configure and build. Source it; do not run it.

TAVRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The two programs built without the tests: a compiler, CMake, wxWidgets, GTK
# (the window's own window-manager calls; libwxgtk3.2-dev does not bring its
# headers) and the header-only JSON library tavrin-cli reads its runs with.
TAVRIN_PROGRAM_PACKAGES=(build-essential cmake pkg-config libwxgtk3.2-dev libgtk-3-dev nlohmann-json3-dev)

# ... and everything they install: the manual pages (scdoc) and the PNG icons
# of the icon theme (python3). The README names this list for a build from
# source; scripts/check-fresh-build checks it on a fresh Debian 12.
TAVRIN_BUILD_PACKAGES=("${TAVRIN_PROGRAM_PACKAGES[@]}" scdoc python3)

# scripts/run: the programs and a font for the window's Japanese text. A
# virtual X server is added when there is no display.
TAVRIN_RUN_PACKAGES=("${TAVRIN_PROGRAM_PACKAGES[@]}" fonts-ipafont-gothic)
TAVRIN_HEADLESS_PACKAGES=(xvfb xauth)

# The AVR tool chain for our boot loader and the sample firmware, and
# libsimavr for the simulated chip that runs them.
TAVRIN_AVR_PACKAGES=(gcc-avr avr-libc binutils-avr libsimavr-dev libelf-dev)

# scripts/package: CPack's DEB generator finds the runtime dependencies with
# dpkg-shlibdeps (dpkg-dev) after telling the programs by `file`.
TAVRIN_PACKAGE_TOOLS=("${TAVRIN_BUILD_PACKAGES[@]}" dpkg-dev file)

# scripts/build-windows: MinGW-w64 with the posix thread model (std::thread),
# Wine to run the Windows tests, and GoogleTest's sources to build them with;
# for wxWidgets (scripts/lib/wx-windows) MinGW's zlib and dpkg-source; python3
# converts the pictures for Tavrin.exe's resources.
TAVRIN_WINDOWS_PACKAGES=(cmake python3 g++-mingw-w64-x86-64-posix wine wine64 googletest nlohmann-json3-dev
                         libz-mingw-w64-dev dpkg-dev make)

# Everything the tests need (scripts/test).
TAVRIN_PACKAGES=(
  "${TAVRIN_PACKAGE_TOOLS[@]}"
  fonts-ipafont-gothic
  libgtest-dev libgmock-dev googletest
  "${TAVRIN_HEADLESS_PACKAGES[@]}" x11-utils xdotool imagemagick openbox libx11-dev libxtst-dev
  "${TAVRIN_AVR_PACKAGES[@]}" srecord simavr
  "${TAVRIN_WINDOWS_PACKAGES[@]}"
)

# Everything the tests need, and the packages given.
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

# tavrin_build_windows [cmake options...]: the Windows programs into
# build-windows/, with the MinGW build of wxWidgets (made once per machine).
tavrin_build_windows() {
  local wx
  wx=$("$TAVRIN_ROOT/scripts/lib/wx-windows")
  tavrin_build "$TAVRIN_ROOT/build-windows" -DCMAKE_TOOLCHAIN_FILE="$TAVRIN_ROOT/cmake/MinGW-w64.cmake" \
    -DTAVRIN_WX_CONFIG="$wx/bin/wx-config" "$@"
}

# tavrin_build BUILD_DIR [cmake options...]
# CMake's own progress is hidden; its warnings, errors and the summary of what
# is built are shown.
tavrin_build() {
  local dir=$1
  shift
  cmake -S "$TAVRIN_ROOT" -B "$dir" --log-level=NOTICE -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$dir" -j"$(nproc)"
}
