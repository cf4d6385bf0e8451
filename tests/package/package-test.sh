#!/usr/bin/env bash
# Packs this build with CPack's DEB generator into a folder of its own and
# checks what a user installs: the file name, the control fields with the
# runtime dependencies dpkg-shlibdeps found, every file the package must
# carry, and that what it carries works (the program runs, the icons have
# their sizes, the manual pages decompress to roff).
#   package-test.sh BUILD_DIR VERSION CPACK SOURCE_DIR
set -uo pipefail
build=$1 version=$2 cpack=$3 source=$4
source "$(dirname "$0")/report.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
arch=$(dpkg --print-architecture)

(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$work/out/tavrin_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $deb"; exit 1; }

# The control fields.
info=$(dpkg-deb -I "$deb")
field() { dpkg-deb -f "$deb" "$1"; }
# field | value it must have
fields=(
  "Package|tavrin"
  "Version|$version"
  "Architecture|$arch"
  "Section|electronics"
)
for entry in "${fields[@]}"; do
  name=${entry%%|*} want=${entry#*|}
  [ "$(field "$name")" = "$want" ] || fail "$name is '$(field "$name")', not '$want'"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# The packages of the libraries the programs link (wxWidgets: base and GTK), as
# dpkg-shlibdeps names them.
depends=$(field Depends)
for library in libwxbase libwxgtk libstdc++6 libc6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: '$depends'"
done
[[ $info == *"Depends: "* ]] || fail "dpkg-deb -I shows no Depends"

# The files: path | mode it must have (- for any).
listing=$(dpkg-deb -c "$deb")
files=(
  "./usr/bin/Tavrin|-rwxr-xr-x"
  "./usr/bin/tavrin-cli|-rwxr-xr-x"
  "./usr/share/applications/tavrin.desktop|-rw-r--r--"
  "./usr/share/pixmaps/tavrin.xpm|-rw-r--r--"
  "./usr/share/icons/hicolor/48x48/apps/tavrin.png|-rw-r--r--"
  "./usr/share/icons/hicolor/256x256/apps/tavrin.png|-rw-r--r--"
  "./usr/share/man/man1/tavrin-cli.1.gz|-rw-r--r--"
  "./usr/share/man/man1/Tavrin.1.gz|-rw-r--r--"
  "./usr/share/bash-completion/completions/tavrin-cli|-rw-r--r--"
  "./usr/share/doc/tavrin/copyright|-rw-r--r--"
  "./usr/share/doc/tavrin/changelog.gz|-rw-r--r--"
)
for entry in "${files[@]}"; do
  path=${entry%%|*} mode=${entry#*|}
  line=$(awk -v p="$path" '$6 == p' <<<"$listing")
  if [ -z "$line" ]; then
    fail "the package lacks $path"
  elif [ "${line%% *}" != "$mode" ]; then
    fail "$path has mode ${line%% *}, not $mode"
  fi
done
awk '$1 !~ /^d/ && $2 != "root/root"' <<<"$listing" | grep -q . && fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$listing")"

# What the files are.
root=$work/root
dpkg-deb -x "$deb" "$root"
out=$("$root/usr/bin/tavrin-cli" --version) || fail "the packaged tavrin-cli --version failed"
[ "${out%%$'\n'*}" = "tavrin-cli $version" ] || fail "the packaged tavrin-cli prints '$out'"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/Tavrin" --version) || fail "the packaged Tavrin --version failed"
[ "${out%%$'\n'*}" = "Tavrin $version" ] || fail "the packaged Tavrin prints '$out'"
for size in 48 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/tavrin.png
  # The PNG signature, then IHDR's width and height as 32-bit big-endian.
  header=$(od -An -tx1 -N24 "$png" 2>/dev/null | tr -d ' \n')
  want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
  [ "$header" = "$want" ] || fail "${size}x${size}/apps/tavrin.png is not a $size x $size PNG: $header"
done
for page in tavrin-cli Tavrin; do
  head=$(gzip -dc "$root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -m1 '^\.TH')
  [[ $head == ".TH \"$page\" \"1\""* ]] || fail "$page.1.gz does not decompress to the page $page(1): '$head'"
done
# These are the repository's files as they stand.
copies=(
  "usr/share/applications/tavrin.desktop|res/tavrin.desktop"
  "usr/share/pixmaps/tavrin.xpm|res/icon128.xpm"
  "usr/share/bash-completion/completions/tavrin-cli|res/tavrin-cli.bash-completion"
)
for entry in "${copies[@]}"; do
  cmp -s "$root/${entry%%|*}" "$source/${entry#*|}" || fail "/${entry%%|*} differs from ${entry#*|}"
done

if [ "$failures" -ne 0 ]; then
  echo "$info"
  echo "$listing"
fi
finish "$(basename "$deb"): $(stat -c %s "$deb") bytes, Depends: $depends"
