#!/usr/bin/env bash
# The bash completion of tavrin-cli, called as bash calls it: COMP_WORDS and
# COMP_CWORD set, the function run, COMPREPLY compared with the candidates
# expected. Runs in a folder of image files and other files, with a
# Kelvane.ini whose [Ports] section makes COM7 and COM12 lead to devices.
#   completion-test.sh COMPLETION_FILE TAVRIN_CLI
set -uo pipefail
export LC_ALL=C  # the order the expected candidates are written in
completion=$(realpath "$1") cli=$(realpath "$2")
source "$(dirname "$0")/report.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch blink.hex BLINK.HEX fw.srec fw.Mot app.gen data.eep data.rom data.EEPROM notes.txt hex README
mkdir images
printf '[Ports]\nCOM7=/dev/ttyTEST7\nCOM12=/dev/ttyTEST12\n' > Kelvane.ini

# shellcheck source=/dev/null
source "$completion"
complete -p tavrin-cli >/dev/null || fail "the file registers no completion for tavrin-cli"

# Completes the words after the program; the last one is the word being
# typed. Prints the candidates sorted, space-separated.
program=$cli
candidates() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMP_LINE="tavrin-cli $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _tavrin_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

# check "WORDS|CANDIDATES": the words split at ';', keeping empty words
# ("flash;" is flash and an empty word).
check() {
  local words=${1%%|*} expected=${1#*|} list=() rest got
  rest=$words
  while :; do
    list+=("${rest%%;*}")
    [[ $rest == *';'* ]] || break
    rest=${rest#*;}
  done
  got=$(candidates "${list[@]}")
  [ "$got" = "$expected" ] || fail "$(basename "$program") ${list[*]}<TAB>: got '$got', expected '$expected'"
}

flash_files="BLINK.HEX app.gen blink.hex fw.Mot fw.srec images"
all_files="BLINK.HEX app.gen blink.hex data.EEPROM data.eep data.rom fw.Mot fw.srec images"

# words (';' between them, the last one the word being typed, maybe empty)
# | candidates
cases=(
  "|--help --version detect eeprom flash info switch-port"
  "fl|flash"
  "s|switch-port"
  "--v|--version"
  "flash;--|--erase --help --json --port --run"
  "eeprom;--|--erase --help --json --port"
  "info;--|--fill --help --json"
  "detect;--|--help --json"
  "switch-port;--|--help --json --pin --port"
  "flash;blink.hex;--erase;|full overwrite page"
  "flash;--erase;p|page"
  "flash;--erase;=;|full overwrite page"
  "eeprom;--erase;|full overwrite"
  "switch-port;--port;COM7;--pin;|PB5 PB7 PD2 PD7 PE7 PG4"
  "switch-port;--pin;PD|PD2 PD7"
  "flash;|$flash_files"
  "eeprom;|$all_files"
  "info;|$all_files"
  "info;--fill;d|data.EEPROM data.eep data.rom"
  "flash;blink.hex;|"
  "flash;--port;COM7;|$flash_files"
  "flash;--erase=page;|$flash_files"
  "flash;--erase;=;page;|$flash_files"
  "eeprom;blink.eep;--port;COM7;|"
  "detect;|"
  "switch-port;|"
  "flash;--port;COM12;--run;--erase;o|overwrite"
)
for case in "${cases[@]}"; do
  check "$case"
done

# --port offers the entries detect lists with the device they lead to, and
# no other: compared with detect's own listing in this folder. flash and
# eeprom, which take several ports, offer "all" too.
listed=$("$cli" detect | awk '{print $1}' | sort | paste -sd ' ')
got=$(candidates switch-port --port "")
[ "$got" = "$listed" ] || fail "switch-port --port<TAB>: got '$got', detect lists '$listed'"
listed=$( (echo all; "$cli" detect | awk '{print $1}') | sort | paste -sd ' ')
got=$(candidates flash blink.hex --port "")
[ "$got" = "$listed" ] || fail "--port<TAB>: got '$got', detect lists '$listed' and all"
for entry in COM7 COM12; do
  [[ " $got " == *" $entry "* ]] || fail "--port<TAB> lacks $entry, which Kelvane.ini maps"
done
got=$(candidates switch-port --port COM1)
for entry in $got; do
  [[ $entry == COM1* ]] || fail "--port COM1<TAB> offers '$entry'"
done
[[ " $got " == *" COM12 "* ]] || fail "--port COM1<TAB> lacks COM12: '$got'"

# Board names: spaces, a JSON escape, entries without a device. A stand-in
# lists them as detect --json would and leaves the rest to tavrin-cli.
cat > fake-cli <<FAKE
#!/usr/bin/env bash
if [ "\$1" = detect ]; then
  cat <<'LIST'
{"event":"entry","index":0,"text":"ZQ-KV mega88","item":1,"path":"/dev/ttyUSB0"}
{"event":"entry","index":1,"text":"ZQ-KV mega128","item":2,"path":"/dev/ttyUSB1"}
{"event":"entry","index":2,"text":"Odd \\"name\\" \\\\ here","item":3,"path":"/dev/ttyUSB2"}
{"event":"entry","index":3,"text":"ZQ-KV gone","item":4,"path":null}
{"event":"entry","index":4,"text":"COM1","item":0,"path":null}
{"event":"entry","index":5,"text":"COM2","item":0,"path":"/dev/ttyS1"}
{"event":"result","ok":true}
LIST
  exit 0
fi
exec "$cli" "\$@"
FAKE
chmod +x fake-cli
program=$work/fake-cli
# words | candidates, as they go back to the command line (escaped)
boards=(
  "flash;blink.hex;--port;|COM2 Odd\\ \\\"name\\\"\\ \\\\\\ here ZQ-KV\\ mega128 ZQ-KV\\ mega88 all"
  "switch-port;--port;|COM2 Odd\\ \\\"name\\\"\\ \\\\\\ here ZQ-KV\\ mega128 ZQ-KV\\ mega88"
  "switch-port;--port;Z|ZQ-KV\\ mega128 ZQ-KV\\ mega88"
  "switch-port;--port;ZQ-KV\\ mega8|ZQ-KV\\ mega88"
  "switch-port;--port;COM|COM2"
)
for case in "${boards[@]}"; do
  check "$case"
done

finish "${#cases[@]} cases, the port list and ${#boards[@]} board cases complete as expected"
