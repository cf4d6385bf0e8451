# Runs inside the virtual X server started by scripts/screenshot:
# $TAVRIN_BIN, through $TAVRIN_RUN when set (Wine for the Windows build).
set -euo pipefail
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
${TAVRIN_RUN:+"$TAVRIN_RUN"} "$TAVRIN_BIN" &
pid=$!

find_window() {  # title prefix; the first window with it that is shown
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

main=$(find_window "AVR Tavrin")
# Drawn in full: Wine paints a little after mapping.
sleep 1.5
import -window "$main" "$OUT"
echo "saved $OUT"
if [ -n "$ABOUT" ]; then
  # The About item sits in the window's context menu.
  xdotool mousemove --window "$main" 20 560 click 3
  sleep 0.5
  xdotool key Down Return
  aboutwin=$(find_window "バージョン情報")
  sleep 0.5
  import -window "$aboutwin" "$ABOUT"
  echo "saved $ABOUT"
fi
