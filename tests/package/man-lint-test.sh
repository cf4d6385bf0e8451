#!/usr/bin/env bash
# The built manual pages format without a single warning from groff (all
# warnings on, input converted from UTF-8 and set for a UTF-8 terminal as
# man does; groff's PostScript fonts have no Japanese glyphs) and carry the
# sections a reader looks for.
#   man-lint-test.sh PAGE.1...
set -uo pipefail
source "$(dirname "$0")/report.sh"

for page in "$@"; do
  [ -s "$page" ] || { fail "$page is missing or empty"; continue; }
  warnings=$(groff -k -Tutf8 -ww -man -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff on $page: $warnings"
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    grep -q "^\.SH \"*$section\"*\$" "$page" || fail "$page has no section $section"
  done
done

finish "$# pages clean"
