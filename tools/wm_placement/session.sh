# shellcheck shell=bash disable=SC2034  # the measures are read by the scripts that source this
# Sourced by the checks under a reparenting window manager: an X server of their own (Xvfb,
# the first free display number) with openbox, a profile and lock folder of their own, and
# how a window and the frame the manager put around it are measured.
# Needs Xvfb, openbox, xdotool, xwininfo and xprop (Debian: xvfb openbox xdotool x11-utils;
# x11-apps and netpbm for pictures).

screen_w=1280 screen_h=1024
work=$(mktemp -d)
pids=()
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the X server and the window manager; exits 2 when a tool is missing or the server
# does not start.
start_session() {
  local tool
  for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "missing: $tool"; exit 2; }
  done
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; exit 2; }
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK | grep -q window && break; sleep 0.1; done
  export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_CONFIG_HOME/apx" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# The window's client place and size (x y w h) and its frame's extents (left right top
# bottom), and the frame (fx fy fw fh) they make.
measure() {
  local info
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ,)
  fx=$((x - ${left:-0})) fy=$((y - ${top:-0}))
  fw=$((w + ${left:-0} + ${right:-0})) fh=$((h + ${top:-0} + ${bottom:-0}))
}

# Measures until two readings in a row agree and the frame is known; 1 when it never does.
settle() {
  local last="" now
  for _ in $(seq 40); do
    sleep 0.2
    measure "$1"
    now="$x $y $w $h ${left:-} ${right:-} ${top:-} ${bottom:-}"
    [ -n "${left:-}" ] && [ "$now" = "$last" ] && return 0
    last=$now
  done
  return 1
}

# Whether the rectangle X Y W H lies on the screen.
fits() { [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le $screen_w ] && [ $(($2 + $4)) -le $screen_h ]; }

# A picture of the whole screen in PNG (save_screen PNG [WINDOW...]), when xwd and netpbm
# are there. The root's picture can miss what a dialog shows: the windows named are taken
# on their own and pasted over it.
save_screen() {
  command -v xwd >/dev/null && command -v pnmtopng >/dev/null || return 0
  local png=$1 window screen="$work/screen.pnm" part="$work/window.pnm"
  shift
  mkdir -p "$(dirname "$png")"
  xwd -root -silent | xwdtopnm >"$screen" 2>/dev/null || return 0
  for window in "$@"; do
    measure "$window"
    xwd -id "$window" -silent | xwdtopnm >"$part" 2>/dev/null &&
      pnmpaste -replace "$part" "$x" "$y" "$screen" >"$screen.new" 2>/dev/null &&
      mv "$screen.new" "$screen"
  done
  pnmtopng "$screen" >"$png" && echo "picture: $png"
}
