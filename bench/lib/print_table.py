"""Prints the table of one benchmark run from the lines the scripts wrote
(bench/lib/results.sh): every figure beside its reference tool's, their
ratio and whether the goal is met.

Usage: print_table.py RESULTS_TSV
"""
import sys


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def ratio_text(ratio):
    # Two decimals, but a ratio far below 1 keeps two significant digits
    # instead of showing as 0.00.
    return f"{ratio:.2f}" if ratio >= 0.1 else f"{ratio:.2g}"


def rows_of(path):
    rows = []
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 7:
                raise SystemExit(f"{path}: not a result line: {line!r}")
            area, measure, ours, tool, theirs, unit, goal = fields
            a, b, g = number(ours), number(theirs), number(goal)
            # A figure at or below zero (a start-up time subtracted from a
            # shorter run) measures nothing: no ratio, no verdict.
            ratio = a / b if a is not None and b is not None and a > 0 and b > 0 else None
            verdict = "-" if ratio is None or g is None else ("met" if ratio <= g else "missed")
            rows.append([area, measure, f"{ours} {unit}", tool, f"{theirs} {unit}",
                         "n/a" if ratio is None else ratio_text(ratio),
                         "-" if g is None else f"<= {goal}", verdict])
    return rows


def main():
    rows = rows_of(sys.argv[1])
    header = ["area", "measure", "Pixora", "reference", "reference figure", "ratio", "goal", "verdict"]
    if not rows:
        print("no benchmark figures were written")
        return 1
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    line = lambda cells: "  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip()
    print(line(header))
    print(line(["-" * w for w in widths]))
    for row in rows:
        print(line(row))
    return 0


if __name__ == "__main__":
    sys.exit(main())
