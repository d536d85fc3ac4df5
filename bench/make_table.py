#!/usr/bin/env python3
"""Writes a day's table with N readings (seeded) and, beside it, the same
points as chart pixels for gnuplot:  make_table.py N SEED OUT.tab OUT.dat [STEP]
The readings come at random minutes, or every STEP minutes from 06:00 when
STEP is given (288 readings every 5 minutes make a day of sensor readings)."""
import random
import sys


def main():
    n, seed, table, points = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
    step = int(sys.argv[5]) if len(sys.argv) > 5 else 0
    rng = random.Random(seed)
    # Minutes from 06:00 to 05:59 in rising order, as the manual asks.
    if step:
        minutes = [360 + (i * step) % 1440 for i in range(n)]
    else:
        minutes = sorted(rng.randrange(360, 1800) for _ in range(n))
    value = 60
    with open(table, "w", newline="\r\n") as tab, open(points, "w") as dat:
        tab.write("Namn: Benchmark\nPersonnummer: 19121212-1212\nDatum: 2026-12-15\nW5 FRed\n")
        for m in minutes:
            value = min(200, max(0, value + rng.randint(-15, 15)))
            hour = (m // 60) % 24
            tab.write(f"{hour:02d}.{m % 60:02d}   {value // 10},{value % 10}\n")
            # The chart's mapping: 06:00 at x 40, 40 pixels an hour; 0 at y 680, 34 a unit.
            x = 40 + round((m - 360) * 960 / 1440)
            y = 680 - round(value * 3.4)
            dat.write(f"{x} {y}\n")


if __name__ == "__main__":
    main()
