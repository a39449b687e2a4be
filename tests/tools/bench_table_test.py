#!/usr/bin/env python3
"""The benchmark table: lines written through bench/lib/results.sh by a real
shell, read back by bench/lib/print_table.py; ratios, goals and verdicts,
figures that were not measured, and lines that are not results."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
RESULTS_SH = ROOT / "bench" / "lib" / "results.sh"
PRINT_TABLE = ROOT / "bench" / "lib" / "print_table.py"


class BenchTable(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="bench-table-")
        self.results = pathlib.Path(self.tmp.name) / "results.tsv"
        self.results.write_text("")

    def tearDown(self):
        self.tmp.cleanup()

    def record(self, *fields):
        return subprocess.run(
            ["bash", "-c", f'source "{RESULTS_SH}"; bench_result "$@"', "bench", *fields],
            env={"PIXORA_BENCH_TMP": self.tmp.name, "PATH": "/usr/bin:/bin"},
            capture_output=True, text=True)

    def table(self):
        run = subprocess.run([sys.executable, str(PRINT_TABLE), str(self.results)], capture_output=True, text=True)
        return run.returncode, run.stdout, run.stderr

    def row(self, output, measure, reference):
        rows = [line for line in output.splitlines() if measure in line and reference in line]
        self.assertEqual(len(rows), 1, output)
        return rows[0].split()

    def test_ratio_goal_and_verdict_of_each_row(self):
        cases = [
            # area, measure, ours, reference tool, theirs, unit, goal -> ratio, verdict
            (("open", "Pixora open", "125.0", "reference-a", "100.0", "ms", "1.25"), "1.25", "met"),
            (("save", "DCSavetoJPEG", "140.0", "reference-b", "100.0", "ms", "1.3"), "1.40", "missed"),
            (("mosaic", "blocks of 16", "8.0", "reference-c", "200.0", "ms", "0.1"), "0.04", "met"),
            (("mosaic", "blocks of 2", "4.3", "reference-h", "1103.0", "ms", "0.1"), "0.0039", "met"),
            (("mosaic", "blocks of 64", "30.0", "reference-i", "200.0", "ms", "0.1"), "0.15", "missed"),
            (("extraction", "FileInstaller", "3.0", "reference-d", "2.0", "s", "-"), "1.50", "-"),
            (("save", "Wine cjpeg", "90.0", "reference-e", "n/a", "ms", "1.15"), "n/a", "-"),
            (("save", "after start-up", "8.0", "reference-f", "-105.6", "ms", "1.15"), "n/a", "-"),
            (("open", "zero reference", "8.0", "reference-g", "0", "ms", "1.25"), "n/a", "-"),
        ]
        for fields, _, _ in cases:
            done = self.record(*fields)
            self.assertEqual(done.returncode, 0, done.stderr)
        code, output, errors = self.table()
        self.assertEqual(code, 0, errors)
        for fields, ratio, verdict in cases:
            cells = self.row(output, fields[1], fields[3])
            self.assertIn(ratio, cells, cells)
            self.assertEqual(cells[-1], verdict, cells)
        # One line per result under the header and its rule, in the order written.
        lines = output.splitlines()
        self.assertEqual(len(lines), 2 + len(cases), output)
        self.assertEqual([l.split()[0] for l in lines[2:]], [c[0][0] for c in cases])

    def test_a_field_with_a_tab_or_a_missing_field_is_refused(self):
        self.assertNotEqual(self.record("open", "a\tb", "1", "ref", "1", "ms", "1").returncode, 0)
        self.assertNotEqual(self.record("open", "only", "six", "fields", "1", "ms").returncode, 0)
        self.assertEqual(self.results.read_text(), "")

    def test_a_damaged_results_file_is_reported_not_printed(self):
        self.results.write_text("open\tthree\tfields\n")
        code, output, errors = self.table()
        self.assertNotEqual(code, 0)
        self.assertIn("not a result line", output + errors)

    def test_no_figures_at_all_says_so(self):
        code, output, _ = self.table()
        self.assertNotEqual(code, 0)
        self.assertIn("no benchmark figures", output)


if __name__ == "__main__":
    unittest.main()
