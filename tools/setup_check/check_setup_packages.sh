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
while IFS= read -r path; do
  [ -e "$path" ] || continue
  files=$path
  if [ -d "$path" ]; then
    files=$(find "$path" -maxdepth 1 -type f -name '*.cmake' | head -n 3)
    [ -n "$files" ] || files=$path
  fi
  for f in $files; do
    real=$(realpath -m "$f")
    printf '%s\t%s\n' "$f" "$f" "$f" "$real"
    case "$real" in
      /usr/lib/*|/usr/bin/*|/usr/sbin/*) printf '%s\t%s\n' "$f" "${real#/usr}" ;;
      /lib/*|/bin/*|/sbin/*) printf '%s\t%s\n' "$f" "/usr$real" ;;
    esac
  done
done <"$work/used" >"$work/names"

# One pass over dpkg's file lists: every used file with its owners, or none.
awk -F'\t' '
  FNR == 1 && FILENAME != names { pkg = FILENAME; sub(/^.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*$/, "", pkg) }
  FILENAME == names { want[$2] = want[$2] " " $1; files[$1] = 1; next }
  ($0 in want) { n = split(want[$0], fs, " "); for (i = 1; i <= n; i++) owners[fs[i]] = owners[fs[i]] " " pkg }
  END { for (f in files) print f "\t" owners[f] }
' names="$work/names" "$work/names" /var/lib/dpkg/info/*.list >"$work/owned"

: >"$work/missing"
: >"$work/unowned"
while IFS=$'\t' read -r f owners; do
  if [ -z "${owners// /}" ]; then
    echo "$f" >>"$work/unowned"
  elif ! tr ' ' '\n' <<<"$owners" | grep -qxFf "$work/closure"; then
    echo "$(tr ' ' '\n' <<<"$owners" | grep -v '^$' | sort -u | head -n 1) (for $f)" >>"$work/missing"
  fi
done <"$work/owned"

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
