"""Turns the benchmark's measurements into its table, plot and verdict.

  summarize.py WORK_DIR OUT_DIR MACHINE

Reads hyperfine's JSON exports, memory.tsv and failures.tsv from WORK_DIR;
prints the table and the targets, writes OUT_DIR/results.md and
OUT_DIR/time-vs-entries.png (gnuplot), and exits 1 when a target fails.
"""
import json
import os
import statistics
import subprocess
import sys

work, out, machine = sys.argv[1], sys.argv[2], sys.argv[3]
CASES = [
    ("maps-1000", 1000, "one entry in ten a level"),
    ("maps-100000", 100000, "one entry in ten a level"),
    ("maps-1000000", 1000000, "one entry in ten a level"),
    ("maps-10000000", 10000000, "one entry in ten a level"),
    ("levels-1000000", 1000000, "every entry a level"),
]
TOOLS = ["cat", "kx2w", "deutex", "python"]
LABELS = {
    "cat": "`cat FILE > /dev/null` (floor)",
    "kx2w": "kx2w, output to a file",
    "deutex": "`deutex -wadir`",
    "python": "Python script (struct)",
}

median = {}  # (case, tool) -> seconds
for case, _, _ in CASES:
    with open(os.path.join(work, case + ".json")) as export:
        for result in json.load(export)["results"]:
            median[case, result["command"]] = statistics.median(result["times"])
memory = {}  # (case, tool) -> KiB
with open(os.path.join(work, "memory.tsv")) as table:
    for line in table:
        case, tool, kib = line.rstrip("\n").split("\t")
        memory[case, tool] = int(kib)
exact = {}  # case -> kx2w's exact peak in KiB
with open(os.path.join(work, "exact-memory.tsv")) as table:
    for line in table:
        case, kib = line.rstrip("\n").split("\t")
        exact[case] = int(kib)
failure = {}  # (case, tool) -> why
with open(os.path.join(work, "failures.tsv")) as table:
    for line in table:
        case, tool, why = line.rstrip("\n").split("\t")
        failure[case, tool] = why


def ms(seconds):
    return "%.1f ms" % (seconds * 1000) if seconds < 10 else "%.2f s" % seconds


def mib(kib):
    return "%.2f MiB" % (kib / 1024)


rows = ["| WAD directory | tool | median time | ratio to cat | peak memory |",
        "|---|---|--:|--:|--:|"]
for case, entries, kind in CASES:
    for tool in TOOLS:
        where = "%s entries, %s" % (format(entries, ","), kind)
        if (case, tool) in failure:
            rows.append("| %s | %s | **%s** | – | – |" % (where, LABELS[tool], failure[case, tool]))
            continue
        if (case, tool) not in median:
            continue
        ratio = median[case, tool] / median[case, "cat"]
        rows.append("| %s | %s | %s | %.2f× | %s |" % (
            where, LABELS[tool], ms(median[case, tool]), ratio, mib(memory[case, tool])))


def ratio(case, tool, over):
    return median[case, tool] / median[case, over]


kx2w_memory = [memory[case, "kx2w"] for case, _, _ in CASES] + list(exact.values())
small, large = exact["maps-1000"], exact["maps-10000000"]
targets = [
    ("10,000,000 entries: kx2w at most 2.0× cat", ratio("maps-10000000", "kx2w", "cat"), "×", 2.0,
     ratio("maps-10000000", "kx2w", "cat") <= 2.0),
    ("every entry a level, 1,000,000 entries: kx2w at most 3.0× cat",
     ratio("levels-1000000", "kx2w", "cat"), "×", 3.0, ratio("levels-1000000", "kx2w", "cat") <= 3.0),
    ("1,000,000 entries: kx2w at least 50× faster than the Python script",
     ratio("maps-1000000", "python", "kx2w"), "×", 50, ratio("maps-1000000", "python", "kx2w") >= 50),
    ("kx2w peak memory at most 4 MiB (largest of all runs, either measure)",
     max(kx2w_memory) / 1024, " MiB", 4, max(kx2w_memory) <= 4096),
    ("kx2w peak memory the same within 10%% at 1,000 and 10,000,000 entries (exact: %d and %d KiB)"
     % (small, large), 100 * (large - small) / small, " %", 10, abs(large - small) <= 0.10 * small),
]
target_rows = ["| target | measured | holds |", "|---|--:|---|"]
for what, value, unit, _, holds in targets:
    target_rows.append("| %s | %.2f%s | %s |" % (what, value, unit, "yes" if holds else "**NO**"))

text = "\n".join(
    ["Measured on: " + machine + ".", "",
     "Median of hyperfine's runs (all tools of a row group in the same run); peak memory is the",
     "median maximum resident set size of `/usr/bin/time -v` over several runs. That figure comes",
     "from counters that the kernel reads without the up to 128 KiB each CPU still holds, so the",
     "memory targets take kx2w's exact peak (VmHWM as it exits, `bench/peak_rss.py`, median of 7).",
     ""]
    + rows + ["", "Targets:", ""] + target_rows) + "\n"
print(text)
with open(os.path.join(out, "results.md"), "w") as results:
    results.write("# Benchmark results\n\n" + text)

# One line per tool over the one-in-ten cases; a tool that fails has no point.
data = os.path.join(work, "time-vs-entries.dat")
with open(data, "w") as table:
    for tool in TOOLS:
        table.write("# %s\n" % tool)
        for case, entries, kind in CASES[:4]:
            if (case, tool) in median:
                table.write("%d %g\n" % (entries, median[case, tool] * 1000))
        table.write("\n\n")
# A tool's line says where it starts to fail, if it does.
titles = []
for tool in TOOLS:
    title = {"cat": "cat (floor)", "kx2w": "kx2w", "deutex": "deutex -wadir",
             "python": "Python script"}[tool]
    for case, entries, _ in CASES[:4]:
        if (case, tool) in failure:
            title += " (%s from %s entries)" % (failure[case, tool].split(" (")[0],
                                                format(entries, ","))
            break
    titles.append(title)
plot = """
set terminal pngcairo size 900,600 font ",11"
set output "%s"
set logscale xy
set title "Time against directory size (median, one entry in ten a level)"
set xlabel "directory entries"
set ylabel "time (ms)"
set format x "10^{%%L}"
set grid
set key top left
set xrange [500:20000000]
array titles[4] = [%s]
plot for [i=0:3] "%s" index i using 1:2 with linespoints lw 2 pt 7 title titles[i+1]
""" % (os.path.join(out, "time-vs-entries.png"), ", ".join('"%s"' % t for t in titles), data)
subprocess.run(["gnuplot"], input=plot, text=True, check=True)

sys.exit(0 if all(holds for *_, holds in targets) else 1)
