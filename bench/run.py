#!/usr/bin/env python3
"""Times tovik-render against gnuplot drawing the same points with the same
pixel mapping into a 1031 x 787 PNG with lines 5 wide and no axes, for 10^3,
10^5 and 10^6 readings, then a 20-line chart end to end and the cost of
drawing the built-in chart. Prints medians, their ratios and peak memory.

    python3 bench/run.py [--runs N] [--build DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def run_once(command):
    """Wall seconds and peak resident KiB of one run of command."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return elapsed, usage.ru_maxrss


def measure(command, runs):
    results = [run_once(command) for _ in range(runs)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results)


def gnuplot_script(path, terminal, data, output):
    with open(path, "w") as f:
        f.write(f"set terminal {terminal} size 1031,787\nset output '{output}'\n"
                "unset border; unset tics; unset key\nset margins 0,0,0,0\n"
                "set xrange [0:1030]; set yrange [786:0]\n"
                f"plot '{data}' using 1:2 with lines lw 5 lc rgb 'red'\n")


def make_table(n, seed, work, name):
    tab, dat = os.path.join(work, name + ".tab"), os.path.join(work, name + ".dat")
    subprocess.run([sys.executable, os.path.join(HERE, "make_table.py"), str(n), str(seed),
                    tab, dat], check=True)
    return tab, dat


def compare(render, work, runs):
    print(f"{'lines':>8}  {'tovik-render':>18}  {'gnuplot png':>18}  {'gnuplot pngcairo':>18}"
          f"  {'png/ours':>8}  {'cairo/ours':>10}")
    for n in (1000, 100000, 1000000):
        tab, dat = make_table(n, 42, work, f"t{n}")
        gnuplot_script(os.path.join(work, "gd.gp"), "png", dat, os.path.join(work, "gd.png"))
        gnuplot_script(os.path.join(work, "cairo.gp"), "pngcairo", dat,
                       os.path.join(work, "cairo.png"))
        ours = measure([render, tab, "-o", os.path.join(work, "ours.png")], runs)
        gd = measure(["gnuplot", os.path.join(work, "gd.gp")], runs)
        # The cairo terminal takes more than a minute a run at a million lines.
        cairo = measure(["gnuplot", os.path.join(work, "cairo.gp")],
                        min(runs, 3) if n >= 1000000 else runs)
        cell = lambda m: f"{m[0]:.3f}s {m[1] / 1024:.0f}MiB"
        print(f"{n:>8}  {cell(ours):>18}  {cell(gd):>18}  {cell(cairo):>18}"
              f"  {gd[0] / ours[0]:>8.1f}  {cairo[0] / ours[0]:>10.1f}", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    args = parser.parse_args()
    render = os.path.join(args.build, "src", "render", "tovik-render")
    chart_cost = os.path.join(args.build, "bench", "chart_cost")
    if not shutil.which("gnuplot"):
        sys.exit("gnuplot is missing: apt-get install gnuplot-nox")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    with tempfile.TemporaryDirectory() as work:
        compare(render, work, args.runs)
        tab, _ = make_table(20, 7, work, "small")
        small = [run_once([render, tab, "-o", os.path.join(work, "small.png")])[0]
                 for _ in range(max(args.runs, 21))]
        print(f"20 lines end to end: median {statistics.median(small) * 1000:.1f} ms "
              f"over {len(small)} runs (min {min(small) * 1000:.1f} ms)")
        if os.path.exists(chart_cost):
            print(subprocess.run([chart_cost], capture_output=True, text=True).stdout.strip())


if __name__ == "__main__":
    main()
