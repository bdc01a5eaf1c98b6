#!/usr/bin/env bash
# make bench: times kx2w beside cat (the floor), deutex and a Python script on
# synthetic WADs of 1,000 to 10,000,000 directory entries, checks kx2w's
# output, measures peak memory, and writes bench/results.md and
# bench/time-vs-entries.png. Exits non-zero when a check or a target fails.
#
#   bench/run_bench.sh BUILD_DIR
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
work="$build/bench"
kx2w="$build/kx2w"
mkbigwad="$build/mkbigwad"

# What the benchmark runs, from Debian's packages: installed when missing if
# this runs as root, else named.
packages=(hyperfine deutex freedoom gnuplot-nox python3 time)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "bench: missing Debian packages: ${missing[*]} (apt-get install them)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
deutex=/usr/games/deutex
freedoom2=/usr/share/games/doom/freedoom2.wad
python=/usr/bin/python3

mkdir -p "$work/iwad"
# deutex needs a main IWAD; freedoom2.wad stands in for doom2.wad.
ln -sf "$freedoom2" "$work/iwad/doom2.wad"

# name kind entries: the WADs, each made anew (ten million entries take
# well under a second).
cases=(
  "maps-1000 maps 1000"
  "maps-100000 maps 100000"
  "maps-1000000 maps 1000000"
  "maps-10000000 maps 10000000"
  "levels-1000000 all-levels 1000000"
)

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak resident memory in KiB, the median of runs of a command.
peak_kib() {
  local runs=$1
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/time.txt"
  done | median
}

: >"$work/memory.tsv"
: >"$work/exact-memory.tsv"
: >"$work/failures.tsv"
status=0
for entry in "${cases[@]}"; do
  read -r name kind entries <<<"$entry"
  wad="$work/$name.wad"
  echo "== $name: $entries entries ($kind)"
  "$mkbigwad" "$wad" "$entries" "--$kind"

  # The output of the run that is timed is checked, so a speed-up that
  # breaks the report cannot pass.
  "$kx2w" "$wad" >"$work/$name.kx2w.txt"
  "$python" "$root/bench/list_levels.py" "$wad" >"$work/$name.python.txt"
  if ! "$python" "$root/bench/check_report.py" "$kind" "$entries" "$work/$name.kx2w.txt" \
    "$work/$name.python.txt"; then
    status=1
  fi

  # deutex is timed only where it lists the directory at all.
  commands=(-n cat "cat '$wad' > /dev/null"
    -n kx2w "'$kx2w' '$wad' > '$work/$name.out.txt'"
    -n python "'$python' '$root/bench/list_levels.py' '$wad' > /dev/null")
  set +e
  timeout 300 "$deutex" -doom2 "$work/iwad" -wadir "$wad" >"$work/$name.deutex.txt" 2>&1
  deutex_status=$?
  set -e
  if [ "$deutex_status" -eq 0 ]; then
    commands+=(-n deutex "'$deutex' -doom2 '$work/iwad' -wadir '$wad' > /dev/null 2>&1")
  else
    if [ "$deutex_status" -gt 128 ] && [ "$deutex_status" -ne 124 ]; then
      why="crashes ($(kill -l $((deutex_status - 128)) | sed 's/^/SIG/'))"
    elif [ "$deutex_status" -eq 124 ]; then
      why="does not finish in 300 s"
    else
      why="fails (exit code $deutex_status)"
    fi
    printf '%s\tdeutex\t%s\n' "$name" "$why" >>"$work/failures.tsv"
    echo "deutex $why"
  fi

  # The output file is removed before each run, so that its truncation by the
  # shell is not counted.
  hyperfine --style basic --warmup 2 --min-runs 10 --export-json "$work/$name.json" \
    --prepare "rm -f '$work/$name.out.txt'" "${commands[@]}"

  printf '%s\tcat\t%s\n' "$name" "$(peak_kib 5 cat "$wad")" >>"$work/memory.tsv"
  printf '%s\tkx2w\t%s\n' "$name" "$(peak_kib 5 "$kx2w" "$wad")" >>"$work/memory.tsv"
  # kx2w's peak to the page, for the targets: see bench/peak_rss.py.
  for _ in $(seq 7); do "$python" "$root/bench/peak_rss.py" "$kx2w" "$wad"; done | median |
    sed "s/^/$name\t/" >>"$work/exact-memory.tsv"
  printf '%s\tpython\t%s\n' "$name" \
    "$(peak_kib 3 "$python" "$root/bench/list_levels.py" "$wad")" >>"$work/memory.tsv"
  if [ "$deutex_status" -eq 0 ]; then
    printf '%s\tdeutex\t%s\n' "$name" \
      "$(peak_kib 3 "$deutex" -doom2 "$work/iwad" -wadir "$wad")" >>"$work/memory.tsv"
  fi
  # The big WADs stay in the build directory; the 10M one is 160 MB.
  rm -f "$work/$name.python.txt" "$work/$name.out.txt"
done

machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores, $(awk '/^MemTotal:/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo) GiB memory"
if ! "$python" "$root/bench/summarize.py" "$work" "$root/bench" "$machine"; then
  status=1
fi
exit "$status"
