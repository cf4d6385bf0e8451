#!/usr/bin/env bash
# The built manual pages format without a single warning from groff (all
# warnings on, input converted from UTF-8 as man does) and carry the
# sections a reader looks for.
#   man-lint-test.sh PAGE.1...
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for page in "$@"; do
  [ -s "$page" ] || { fail "$page is missing or empty"; continue; }
  warnings=$(groff -k -ww -man -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff on $page: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$page" || fail "$page has no section $section"
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "$# pages clean"
