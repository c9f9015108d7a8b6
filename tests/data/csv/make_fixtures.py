#!/usr/bin/env python3
# Writes python.csv with Python's csv module (the "excel" dialect: minimal
# quoting, doubled quotes, CR LF rows) in UTF-8 with a byte order mark. The
# tests expect this script's own rows.
import csv, os

ROWS = [
    ["name", "value", "note"],
    ["plain", "42", "Строка по-русски"],
    ["comma, inside", "-7", 'say "hi"'],
    ["two\nlines", "007", ""],
    ["", "=1+2", "  spaced  "],
]

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "python.csv"), "w", newline="", encoding="utf-8-sig") as f:
        csv.writer(f).writerows(ROWS)

if __name__ == "__main__":
    main()
