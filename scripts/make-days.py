#!/usr/bin/env python3
"""Writes DAYS day tables of made-up readings, one every 15 minutes, named by
their dates (2024-03-01.tab, ...), for trying the modal day and the report:
    make-days.py DAYS SEED OUTDIR [FIRST-DATE]
The same seed always gives the same tables. The readings follow a made-up
person: a rise before waking, a peak after each meal whose size and time vary
from day to day, a slow drift, now and then a low at night, and on a few days
a sensor gap of one to three hours."""
import datetime
import math
import random
import sys

MEALS = [(7.5, 4.0), (12.0, 3.0), (18.0, 4.5), (21.5, 1.5)]  # hour, rise in mmol/L


def level(hour, meals, drift, night_low):
    value = 6.5 + drift
    value += 1.2 * math.exp(-((hour - 6.5) ** 2) / 2.0)  # the rise before waking
    for at, rise in meals:
        since = hour - at
        if since > 0:
            value += rise * since / 0.8 * math.exp(1 - since / 0.8)
    if night_low:
        value -= 3.2 * math.exp(-((hour - 27.0) ** 2) / 0.6)
    return value


def day_table(rng, date):
    meals = [(at + rng.gauss(0, 0.5), rise * rng.uniform(0.6, 1.5)) for at, rise in MEALS]
    drift = rng.gauss(0, 0.8)
    night_low = rng.random() < 0.25
    gap = None
    if rng.random() < 0.2:
        start = rng.randrange(0, 96 - 12)
        gap = range(start, start + rng.randint(4, 12))
    lines = ["Namn: Testperson Exempel", "Personnummer: 19121212-1212",
             f"Datum: {date.isoformat()}", "W3 FBlue"]
    noise = 0.0
    for slot in range(96):
        noise = 0.8 * noise + rng.gauss(0, 0.35)
        if gap is not None and slot in gap:
            if slot == gap.start:
                lines.append("Tabell efter avbrott")
            continue
        minute = 360 + 15 * slot + rng.randint(0, 2)
        value = level(minute / 60, meals, drift, night_low) + noise
        tenths = max(22, min(250, round(value * 10)))
        lines.append(f"{(minute // 60) % 24:02d}.{minute % 60:02d}   {tenths // 10},{tenths % 10}")
    return "\n".join(lines) + "\n"


def main():
    days, seed, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    first = datetime.date.fromisoformat(sys.argv[4] if len(sys.argv) > 4 else "2024-03-01")
    rng = random.Random(seed)
    for n in range(days):
        date = first + datetime.timedelta(days=n)
        with open(f"{out}/{date.isoformat()}.tab", "w", encoding="utf-8") as table:
            table.write(day_table(rng, date))


if __name__ == "__main__":
    main()
