#!/usr/bin/env bash
# Checks that a dialog that resizes itself stays where it is under a reparenting window
# manager: apx starts under Xvfb (a 1280 x 1024 screen) with openbox on a copy of the demo
# study with four more scenarios like its own, Run > Run Start opens, and Multithreaded is
# clicked 30 times (ticked, it names the five scenarios in a note that takes more lines than
# the template gives it, and the dialog grows and shrinks with it). After every click the dialog's frame must be where it
# was, and at the end OK and Cancel must lie on the screen; a click on Cancel closes it.
# Prints what it measured; exits 0 when all holds, 1 when not, 2 when it cannot measure.
#
# Usage: tools/wm_placement/run_start.sh [BIN_DIR [PNG_DIR]]
#   BIN_DIR  the program folder (default build/bin; the demo study lies beside it in
#   BIN_DIR/../demo); PNG_DIR  where to save pictures of the screen (default
#   BIN_DIR/../testtmp; needs xwd and pnmtopng).
# Needs what session.sh needs.
set -u

bin=$(cd "${1:-build/bin}" && pwd) || exit 2
pictures=${2:-$bin/../testtmp}
[ -f "$bin/../demo/study.apx" ] || { echo "no demo study beside $bin"; exit 2; }
# shellcheck source=tools/wm_placement/session.sh
. "$(dirname "$0")/session.sh"
start_session

# Four more scenarios, copies of the demo's SCEN1 (a run of one case on a recursive grid,
# which Multithreaded leaves out), so that the note names five and takes more lines than
# the template gives it: SCEN1's record appended again under the new name, and its folder.
add_scenarios() {
  local table=$1/scenario.dbf count header length n
  count=$(od -An -tu4 -j4 -N4 "$table" | tr -d ' ')
  header=$(od -An -tu2 -j8 -N2 "$table" | tr -d ' ')
  length=$(od -An -tu2 -j10 -N2 "$table" | tr -d ' ')
  head -c $((header + count * length)) "$table" >"$table.new"
  for n in 2 3 4 5; do
    tail -c +$((header + 1)) "$table" | head -c "$length" | LC_ALL=C sed "s/SCEN1/SCEN$n/g" >>"$table.new"
    cp -r "$1/SCEN1" "$1/SCEN$n"
  done
  printf '\032' >>"$table.new"
  count=$((count + 4))
  # shellcheck disable=SC2059  # the octal escapes are the format
  printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $((count & 255)) $((count >> 8 & 255)) 0 0)" |
    dd of="$table.new" bs=1 seek=4 conv=notrunc 2>/dev/null
  mv "$table.new" "$table"
}
cp -r "$bin/../demo" "$work/study"
add_scenarios "$work/study"
APX_HOME=$bin "$bin/apx" "$work/study/study.apx" >"$work/apx.log" 2>&1 &
apx=$!
pids+=("$apx")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^APX' | head -1)
[ -n "$window" ] || { echo "no main window"; cat "$work/apx.log"; exit 2; }
settle "$window" || { echo "the window manager gave no frame extents"; exit 2; }

# Run > Run Start..., as a user chooses it.
xdotool windowactivate --sync "$window" 2>/dev/null
xdotool key --clearmodifiers alt+r
sleep 0.5
xdotool key s
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Run Start$' | head -1)
[ -n "$dialog" ] || { echo "no Run Start dialog"; cat "$work/apx.log"; exit 2; }
settle "$dialog" || { echo "the window manager gave the dialog no frame extents"; exit 2; }
start_x=$fx start_y=$fy
client_w=$w client_h=$h
echo "screen ${screen_w} x ${screen_h}"
echo "Run Start: frame ${fw} x ${fh} at (${fx}, ${fy}); client ${w} x ${h} at (${x}, ${y})"

# A point of the dialog given in its template's dialog units (472 x 215), on the screen.
at_units() {
  px=$((x + $1 * client_w / 472))
  py=$((y + $2 * client_h / 215))
}

status=0
moved=0
for toggle in $(seq 30); do
  at_units 215 170  # Multithreaded (203, 165, 59, 10)
  xdotool mousemove "$px" "$py" sleep 0.1 click 1
  settle "$dialog" || { echo "the dialog did not settle after click $toggle"; exit 2; }
  if [ "$fx" -ne "$start_x" ] || [ "$fy" -ne "$start_y" ]; then
    [ $moved -eq 0 ] && echo "FAILED: click $toggle moved the frame to (${fx}, ${fy})"
    moved=1
    status=1
  fi
  [ "$toggle" -eq 29 ] && save_screen "$pictures/wm_run_start_ticked.png" "$dialog"
done
echo "after 30 clicks: frame ${fw} x ${fh} at (${fx}, ${fy})"
[ $moved -eq 0 ] && echo "ok: the frame stayed at (${start_x}, ${start_y}) through every click"
if fits "$fx" "$fy" "$fw" "$fh"; then
  echo "ok: the whole frame is on the screen"
else
  echo "FAILED: the frame runs off the screen"
  status=1
fi
# OK (178, 188, 50, 14) and Cancel (238, 188, 50, 14), as the template places them.
at_units 178 188
ok_x=$px ok_y=$py
at_units 288 202
if fits "$ok_x" "$ok_y" $((px - ok_x)) $((py - ok_y)); then
  echo "ok: OK and Cancel lie on the screen, from (${ok_x}, ${ok_y}) to (${px}, ${py})"
else
  echo "FAILED: OK and Cancel are not on the screen: (${ok_x}, ${ok_y}) to (${px}, ${py})"
  status=1
fi
save_screen "$pictures/wm_run_start.png" "$dialog"

# Cancel, clicked.
settle "$dialog"
at_units 263 195
xdotool mousemove "$px" "$py" sleep 0.1 click 1
for _ in $(seq 50); do
  xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break
  sleep 0.1
done
if xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable; then
  echo "FAILED: a click on Cancel did not close the dialog"
  status=1
else
  echo "ok: a click on Cancel closed the dialog"
fi
exit $status
