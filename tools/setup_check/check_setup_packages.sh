#!/usr/bin/env bash
# Fails when the build found something on this machine that the set-up does not install:
# every CMake package folder recorded in the build's cache, every system header the compiler
# read, every system library the link lines name and every file a window loads at run time
# (drawn by window_loads with only the fonts of those packages, its label font fixed pitch)
# must belong to a Debian package that scripts/setup lists or that those packages pull in.
#
# Usage: check_setup_packages.sh SOURCE_DIR BUILD_DIR [--packages "p1 p2 ..."]
#   --packages replaces the list read from scripts/setup (to show what a shorter list misses).
# No pipefail: early-exiting readers (head, grep -q) would fail their writers.
set -eu

src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
shift 2
packages=""
if [ "${1:-}" = "--packages" ]; then
  packages=$2
else
  packages=$("$src/scripts/setup" --list-packages)
fi
[ -n "$packages" ] || { echo "no set-up packages given"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The packages the set-up brings: its list and everything they depend on, as installed here.
# shellcheck disable=SC2086
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances $packages 2>/dev/null |
  sed -E 's/^ *(Pre)?Depends: //; s/[<>]//g; s/:.*$//' | sort -u >"$work/closure"
for p in $packages; do echo "$p"; done >>"$work/closure"
sort -u -o "$work/closure" "$work/closure"

# The font files and font configuration the set-up's packages bring.
lists=()
while IFS= read -r p; do
  for l in /var/lib/dpkg/info/"$p".list /var/lib/dpkg/info/"$p":*.list; do
    if [ -f "$l" ]; then lists+=("$l"); fi
  done
done <"$work/closure"
: >"$work/fontdirs"
: >"$work/fontconfs"
if [ ${#lists[@]} -gt 0 ]; then
  awk -v dirs="$work/fontdirs" -v confs="$work/fontconfs" '
    /\.(ttf|otf|ttc|pfb|pcf|pcf\.gz)$/ { d = $0; sub(/\/[^\/]*$/, "", d); print d >dirs }
    /^\/etc\/fonts\/conf\.d\/[^\/]*\.conf$/ { print >confs }' "${lists[@]}"
  sort -u -o "$work/fontdirs" "$work/fontdirs"
  sort -u -o "$work/fontconfs" "$work/fontconfs"
fi

# A window drawn with only those fonts (window_loads): what it loads counts as used below.
window_status=0
if [ -s "$work/fontdirs" ]; then
  loads="$build/bin/window_loads"
  [ -x "$loads" ] || { echo "$loads is not built"; exit 2; }
  {
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "fonts.dtd">'
    echo '<fontconfig>'
    sed 's|.*|  <dir>&</dir>|' "$work/fontdirs"
    sed 's|.*|  <include ignore_missing="yes">&</include>|' "$work/fontconfs"
    echo "  <cachedir>$work/fontcache</cachedir>"
    echo '</fontconfig>'
  } >"$work/fonts.conf"
  mkdir -p "$work/home"
  FONTCONFIG_FILE="$work/fonts.conf" HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
    XDG_DATA_HOME="$work/home" XDG_CACHE_HOME="$work/home" QT_QPA_PLATFORM=offscreen \
    ASAN_OPTIONS=detect_leaks=0 "$loads" >"$work/window" 2>"$work/window.err" || window_status=$?
fi
touch "$work/window"

# What the build took from the system.
{
  # The CMake package folders the configure step found (Qt6OpenGL_DIR, GTest_DIR, ...).
  grep -E '^[A-Za-z0-9_]+_DIR:PATH=/' "$build/CMakeCache.txt" | sed -E 's/^[^=]*=//'
  # Headers the compiler read.
  ninja -C "$build" -t deps 2>/dev/null | sed -nE 's/^ +(\/.*)$/\1/p'
  # Libraries on the link lines.
  grep -h 'LINK_LIBRARIES = ' "$build/build.ninja" | tr ' ' '\n' | grep -E '^/' || true
  for l in $(grep -h 'LINK_LIBRARIES = ' "$build/build.ninja" | tr ' ' '\n' | sed -nE 's/^-l(.+)$/\1/p' | sort -u); do
    for ext in so a; do
      p=$(g++ -print-file-name="lib$l.$ext")
      if [ "$p" != "lib$l.$ext" ]; then echo "$p"; break; fi
    done
  done
  # What a window loaded from the system, less the locale data of the session's language.
  grep -E '^/(usr|lib|lib64|etc|opt)/' "$work/window" | grep -v '^/usr/lib/locale/' || true
} | grep -vE "^($src|$build)(/|$)" | sort -u >"$work/used"

# Each path with the names dpkg may know it by: a folder stands for the CMake files in it;
# links are followed; /lib and /usr/lib name the same folder on a merged-/usr system.
# No process per path: a thousand forks made this check the slowest test.
while IFS= read -r path; do
  [ -e "$path" ] || continue
  if [ -d "$path" ]; then
    n=0
    for f in "$path"/*.cmake; do
      [ -f "$f" ] || continue
      printf '%s\n' "$f"
      n=$((n + 1))
      [ $n -lt 3 ] || break
    done
    [ $n -gt 0 ] || printf '%s\n' "$path"
  else
    printf '%s\n' "$path"
  fi
done <"$work/used" >"$work/files"
tr '\n' '\0' <"$work/files" | xargs -0 -r realpath -m >"$work/reals"
paste "$work/files" "$work/reals" | awk -F'\t' '
  {
    f = $1; real = $2
    print f "\t" f; print f "\t" real
    if (real ~ /^\/usr\/(lib|bin|sbin)\//) print f "\t" substr(real, 5)
    else if (real ~ /^\/(lib|bin|sbin)\//) print f "\t/usr" real
  }' >"$work/names"

# One pass over dpkg's file lists: every used file with its owners, or none.
awk -F'\t' '
  FNR == 1 && FILENAME != names { pkg = FILENAME; sub(/^.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*$/, "", pkg) }
  FILENAME == names { want[$2] = want[$2] " " $1; files[$1] = 1; next }
  ($0 in want) { n = split(want[$0], fs, " "); for (i = 1; i <= n; i++) owners[fs[i]] = owners[fs[i]] " " pkg }
  END { for (f in files) print f "\t" owners[f] }
' names="$work/names" "$work/names" /var/lib/dpkg/info/*.list >"$work/owned"

# A file no package owns was installed by hand; one whose owners are all outside the
# closure names its first owner.
awk -F'\t' -v missing="$work/missing" -v unowned="$work/unowned" '
  FILENAME == closure { inside[$0] = 1; next }
  {
    n = split($2, os, " ")
    if (n == 0) { print $1 >unowned; next }
    first = ""; ok = 0
    for (i = 1; i <= n; i++) {
      if (os[i] in inside) ok = 1
      if (first == "" || os[i] < first) first = os[i]
    }
    if (!ok) print first " (for " $1 ")" >missing
  }' closure="$work/closure" "$work/closure" "$work/owned"
touch "$work/missing" "$work/unowned"

status=0
if [ -s "$work/missing" ]; then
  echo "The build uses packages that scripts/setup does not install:"
  sort -u -t' ' -k1,1 "$work/missing" | sed 's/^/  /'
  status=1
fi
if [ -s "$work/unowned" ]; then
  echo "The build uses files that no Debian package installed (installed by hand?):"
  sort -u "$work/unowned" | sed 's/^/  /'
  status=1
fi
if [ ! -s "$work/fontdirs" ]; then
  echo "The set-up brings no font for the program's windows (a monospace one among them)."
  status=1
elif [ $window_status -ne 0 ]; then
  echo "A window drawn with only the set-up's fonts failed:"
  sed 's/^/  /' "$work/window.err"
  status=1
fi
[ $status -ne 0 ] || echo "Every package the build found is installed by scripts/setup ($(wc -l <"$work/used") paths checked)."
exit $status
