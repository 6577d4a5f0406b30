#!/usr/bin/env bash
# Fails when the build found something on this machine that the set-up does not install:
# every CMake package folder recorded in the build's cache, every system header the compiler
# read and every system library the link lines name must belong to a Debian package that
# scripts/setup lists or that those packages pull in.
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
[ $status -ne 0 ] || echo "Every package the build found is installed by scripts/setup ($(wc -l <"$work/used") paths checked)."
exit $status
