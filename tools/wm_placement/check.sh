#!/usr/bin/env bash
# Checks the main window's placement under a reparenting window manager: apx starts under
# Xvfb (a 1280 x 1024 screen) with openbox, from a profile that places its window at
# 2500 x 1700 at (-300, -50); the whole frame (title bar, borders) must come back on the
# screen, and File > Exit must save a placement whose frame fits the screen too.
# Prints what it measured; exits 0 when both hold, 1 when not, 2 when it cannot measure.
#
# Usage: tools/wm_placement/check.sh [BIN_DIR [PNG]]
#   BIN_DIR  the program folder (default build/bin); PNG  where to save a picture of the
#   screen (default BIN_DIR/../testtmp/wm_placement.png; needs xwd and pnmtopng).
# Needs Xvfb, openbox, xdotool, xwininfo and xprop (Debian: xvfb openbox xdotool x11-utils;
# x11-apps and netpbm for the picture).
set -u

bin=$(cd "${1:-build/bin}" && pwd) || exit 2
png=${2:-$bin/../testtmp/wm_placement.png}
# shellcheck source=tools/wm_placement/session.sh
. "$(dirname "$0")/session.sh"
start_session

# The placement saved on a larger screen.
ini=$XDG_CONFIG_HOME/apx/apx.ini
printf '[Window Positions]\nCMainFrame=0,1,0,0,0,0,-300,-50,2200,1650\nCMainFrame Extra=\n' >"$ini"
APX_HOME=$bin "$bin/apx" >"$work/apx.log" 2>&1 &
apx=$!
pids+=("$apx")

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^APX' | head -1)
[ -n "$window" ] || { echo "no main window"; cat "$work/apx.log"; exit 2; }
# The client's place and size, and the frame the manager put around it, once they settle.
settle "$window" || { echo "the window manager gave no frame extents"; exit 2; }

echo "screen ${screen_w} x ${screen_h}; saved placement 2500 x 1700 at (-300, -50)"
echo "window (client) ${w} x ${h} at (${x}, ${y}); frame extents left ${left} right ${right} top ${top} bottom ${bottom}"
echo "frame ${fw} x ${fh} at (${fx}, ${fy}) to (${fx}+${fw}, ${fy}+${fh})"
status=0
if fits "$fx" "$fy" "$fw" "$fh"; then
  echo "ok: the whole frame is on the screen; the status bar ends at y = $((y + h))"
else
  echo "FAILED: the frame runs off the screen"
  status=1
fi
save_screen "$png"

# File > Exit, as a user chooses it.
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
for _ in $(seq 100); do kill -0 "$apx" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$apx" 2>/dev/null; then
  echo "FAILED: File > Exit did not end the program"
  exit 1
fi
saved=$(sed -n 's/^CMainFrame=//p' "$ini")
IFS=, read -r _ _ _ _ _ _ sl st sr sb <<<"$saved"
echo "saved at Exit: $((sr - sl)) x $((sb - st)) at (${sl}, ${st})"
if fits "$sl" "$st" $((sr - sl + left + right)) $((sb - st + top + bottom)); then
  echo "ok: the saved placement fits the screen with its frame"
else
  echo "FAILED: Exit saved a placement that runs off the screen"
  status=1
fi
exit $status
