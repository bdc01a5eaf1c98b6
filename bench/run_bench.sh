#!/usr/bin/env bash
# make bench: times kx2w and kestrix beside cat (the floor), deutex and a
# Python script on synthetic WADs of 1,000 to 10,000,000 directory entries,
# kestrix beside a shell loop of kx2w and the Python script on a folder of
# 2,000 small WADs and beside `unzip -p` on a PK3 of 500 map WADs, and its
# pictures of freedoom2.wad beside omgifol's drawmaps.py, in alternating
# rounds; checks the output of every timed run, counts kx2w's
# instructions at 10,000,000 entries with callgrind, measures peak memory, and
# writes the table into BUILD_DIR/bench/results.md and, when every check and
# target holds, the plot beside it, and both into OUT_DIR when it is named
# (`make bench-update`: bench/). Exits non-zero when one fails.
#
#   bench/run_bench.sh BUILD_DIR [OUT_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
work="$build/bench"
out=${2:+$(cd "$2" && pwd)}

# What the benchmark runs, from Debian's packages: installed when missing if
# this runs as root, else named.
bash "$root/.ci/packages.sh" bench

# The load is taken before anything of the benchmark runs.
load=$(cut -d ' ' -f 1-3 /proc/loadavg)

mkdir -p "$work/iwad"
# deutex needs a main IWAD; freedoom2.wad stands in for doom2.wad.
ln -sf /usr/share/games/doom/freedoom2.wad "$work/iwad/doom2.wad"

status=0
/usr/bin/python3 -B "$root/bench/measure.py" "$build" "$work" "$load" || status=1
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
machine="$(lscpu | sed -n 's/^Model name: *//p' | head -n 1), $(nproc) cores, $(awk '/^MemTotal:/ { printf "%.1f", $2 / 1048576 }' /proc/meminfo) GiB memory, Linux $(uname -r), $("$compiler" --version | head -n 1)"
/usr/bin/python3 "$root/bench/summarize.py" "$work" "$machine" ${out:+"$out"} || status=1
exit "$status"
