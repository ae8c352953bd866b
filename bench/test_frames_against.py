"""frames_against.py against two stand-in benchmark programs that print Google Benchmark's JSON, each
run a little different from the last, and write down every call they get."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "frames_against.py")

# A stand-in for bench/quillomo_bench: its n-th call gives the n-th of its side's figures. Each repeated
# benchmark comes as Google Benchmark gives it with aggregates only: a mean, a median, a standard
# deviation and a coefficient of variation, the median alone the one to read.
FAKE = textwrap.dedent('''\
    #!/usr/bin/env python3
    import json, os, sys
    SIDE, CPU, WALL = {side!r}, {cpu!r}, {wall!r}
    log = os.environ["FAKE_LOG"]
    n = sum(1 for line in open(log) if line.startswith(SIDE)) if os.path.exists(log) else 0
    with open(log, "a") as f:
        f.write(SIDE + " " + " ".join(sys.argv[1:]) + "\\n")
    def repeated(name, median, cpu):
        run = name + "/repeats:3/real_time"
        return [{{"name": run + "_" + agg, "run_name": run, "run_type": "aggregate", "repetitions": 3,
                 "aggregate_name": agg, "real_time": value, "time_unit": "ms", "cpu_ms": c}}
                for agg, value, c in (("mean", 999, 999), ("median", median, cpu), ("stddev", 1, 1),
                                      ("cv", 0.1, 0.1))]
    out = [{{"name": "BM_ReferenceQuad/1/min_time:1.000/real_time",
            "run_name": "BM_ReferenceQuad/1/min_time:1.000/real_time", "run_type": "iteration",
            "repetitions": 1, "repetition_index": 0, "real_time": 2.0, "time_unit": "ms", "cpu_ms": 20.0}}]
    out += repeated("BM_Frame/1", WALL[n], CPU[n])
    out.append({{"name": "BM_Broken/real_time", "run_name": "BM_Broken/real_time", "run_type": "iteration",
                "repetitions": 1, "error_occurred": True, "error_message": "no context", "real_time": 0}})
    if SIDE == "after":
        out += repeated("BM_OnlyAfter", 1.0, 1.0)
    print(json.dumps({{"context": {{}}, "benchmarks": out}}))
''')


class FramesAgainst(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.tmp.name, "calls.txt")
        self.dirs = {}
        figures = {"before": ([100, 80, 90], [8.0, 7.0, 9.0]), "after": ([60, 60, 45], [5.0, 6.3, 4.5])}
        for side, (cpu, wall) in figures.items():
            d = os.path.join(self.tmp.name, side)
            os.makedirs(os.path.join(d, "bench"))
            program = os.path.join(d, "bench", "quillomo_bench")
            with open(program, "w") as f:
                f.write(FAKE.format(side=side, cpu=cpu, wall=wall))
            os.chmod(program, 0o755)
            self.dirs[side] = d

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, *extra):
        return subprocess.run([sys.executable, SCRIPT, "--against", self.dirs["before"], "--build",
                               self.dirs["after"], *extra], capture_output=True, text=True,
                              env=dict(os.environ, FAKE_LOG=self.log))

    def test_runs_the_builds_in_turn_and_reads_each_after_run_against_the_before_run_beside_it(self):
        r = self.run_script("--runs", "3", "--filter", "BM_Frame")
        self.assertEqual(r.returncode, 0, r.stderr)
        with open(self.log) as f:
            calls = f.read().split("\n")[:-1]
        self.assertEqual([c.split()[0] for c in calls], ["before", "after"] * 3)
        self.assertTrue(all("--benchmark_filter=BM_ReferenceQuad|BM_Frame" in c for c in calls), calls)
        rows = {tuple(cell.strip() for cell in line.split("|")[1:3]): line
                for line in r.stdout.splitlines() if line.startswith("| BM_")}
        # The medians, run by run; the changes pair by pair (-40, -25, -50) and their median.
        self.assertIn("| 100 / 80 / 90 | 60 / 60 / 45 | -40 % / -25 % / -50 % | -40 % |",
                      rows[("BM_Frame/1", "cpu_ms")])
        self.assertIn("| 8 / 7 / 9 | 5 / 6.3 / 4.5 | -38 % / -10 % / -50 % | -38 % |",
                      rows[("BM_Frame/1", "real_time")])
        self.assertIn(("BM_ReferenceQuad/1", "real_time"), rows)
        # Neither a benchmark that failed nor one only the newer build has.
        self.assertFalse([k for k in rows if k[0] in ("BM_Broken", "BM_OnlyAfter")], rows)

    def test_a_build_without_the_benchmarks_is_refused_before_anything_runs(self):
        os.remove(os.path.join(self.dirs["after"], "bench", "quillomo_bench"))
        r = self.run_script("--runs", "1")
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("build the benchmarks there first", r.stderr)
        self.assertFalse(os.path.exists(self.log))


if __name__ == "__main__":
    unittest.main()
