#!/usr/bin/env bash
# --version of both programs: the name and version on the first line, the
# git revision of the build on the second, the same in both; the window's
# answered without a display.
#   version-test.sh TAVRIN_CLI TAVRIN VERSION SOURCE_DIR
set -uo pipefail
cli=$1 window=$2 version=$3 source=$4
source "$(dirname "$0")/report.sh"

# program | name it prints
cases=(
  "$cli|tavrin-cli"
  "$window|Tavrin"
)
revisions=()
for case in "${cases[@]}"; do
  program=${case%%|*} name=${case#*|}
  # No display of any kind: the window must not need one to answer.
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" --version 2>&1)
  status=$?
  [ "$status" -eq 0 ] || fail "$name --version exited with $status: $out"
  mapfile -t lines <<<"$out"
  [ "${#lines[@]}" -eq 2 ] || fail "$name --version printed ${#lines[@]} lines: $out"
  [ "${lines[0]}" = "$name $version" ] || fail "$name --version first line: '${lines[0]}'"
  if [[ ${lines[1]:-} =~ ^revision\ (.+)$ ]]; then
    revisions+=("${BASH_REMATCH[1]}")
  else
    fail "$name --version second line: '${lines[1]:-}'"
  fi
done

[ "${#revisions[@]}" -eq 2 ] && [ "${revisions[0]}" != "${revisions[1]}" ] &&
  fail "the programs name different revisions: ${revisions[*]}"

# In a git checkout the revision is a commit of it (with -dirty when the
# tree had changes); elsewhere "unknown".
revision=${revisions[0]:-}
if git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
  commit=${revision%-dirty}
  commit=${commit##*-g}
  git -C "$source" cat-file -e "$commit^{commit}" 2>/dev/null ||
    fail "revision '$revision' is not a commit of $source"
else
  [ "$revision" = unknown ] || fail "revision '$revision' outside a git checkout"
fi

finish "both programs: $version, revision $revision"
