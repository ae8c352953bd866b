#!/usr/bin/env python3
"""The benchmarks of two builds run in turn, and their figures beside each other.

    bench/frames_against.py --against DIR [--build DIR] [--runs N] [--filter REGEX]
                            [--figures NAME,...] [--json FILE]

It builds nothing: it takes DIR/bench/quillomo_bench (the baseline, "before") and the same program of
--build (default: build/, "after"), and runs them one after the other, --runs times each (five by
default), so that whatever else the machine does falls on both alike. Each run is one call of the
program with --benchmark_filter; a benchmark with repetitions gives its median, one without its single
figure. The reference quad (`BM_ReferenceQuad`) always runs first, since the drawn frames' `as_quads`
are read against it.

For each benchmark both builds have, and each figure (`real_time`, in the benchmark's unit, and the
counters named by --figures, by default `cpu_ms`, `fill_screens` and `as_quads`): every run's value,
before and after, and the change of the after run against the before run next to it, pair by pair,
with the median of those changes. The machine's own noise moves a figure between runs far more than
between the two halves of one pair, which is why the verdict is read from the pairs.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.path.join("bench", "quillomo_bench")


def figures_of(report, names):
    """{benchmark: {figure: value}} from one Google Benchmark JSON report: a benchmark's median where it
    ran repetitions, its single run otherwise; errors and other aggregates left out."""
    out = {}
    for b in report.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        kind = b.get("run_type")
        if kind == "aggregate" and b.get("aggregate_name") != "median":
            continue
        # "BM_RoundFrameCost/1/repeats:3/real_time" and the like: the benchmark and its argument alone.
        name = "/".join(part for part in b.get("run_name", b["name"]).split("/")
                        if not re.fullmatch(r"repeats:\d+|min_time:[\d.]+|real_time", part))
        if kind != "aggregate" and b.get("repetitions", 1) > 1:
            continue  # its median comes as an aggregate
        values = {"real_time": b["real_time"]}
        for n in names:
            if n in b:
                values[n] = b[n]
        out[name] = values
    return out


def run(program, pattern, names):
    r = subprocess.run([program, f"--benchmark_filter={pattern}", "--benchmark_format=json"],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"frames_against: {program} failed:\n{r.stderr[-1500:]}")
    return figures_of(json.loads(r.stdout), names)


def change(before, after):
    return 100.0 * (after - before) / before if before else None


def table(runs, names):
    """The rows of the side-by-side table: (benchmark, figure, befores, afters, pair changes, median)."""
    rows = []
    common = [n for n in runs["before"][0] if all(n in r for side in runs.values() for r in side)]
    for bench in common:
        for fig in ["real_time"] + names:
            befores = [r[bench].get(fig) for r in runs["before"]]
            afters = [r[bench].get(fig) for r in runs["after"]]
            if any(v is None for v in befores + afters):
                continue
            pairs = [change(b, a) for b, a in zip(befores, afters)]
            pairs = [p for p in pairs if p is not None]
            rows.append((bench, fig, befores, afters, pairs, statistics.median(pairs) if pairs else None))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--against", required=True, help="the baseline's build folder")
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"), help="this code's build folder")
    ap.add_argument("--runs", type=int, default=5, help="the runs of each, in turn (5)")
    ap.add_argument("--filter", default="BM_RoundFrameCost", help="the benchmarks, a regular expression")
    ap.add_argument("--figures", default="cpu_ms,fill_screens,as_quads", help="the counters to compare")
    ap.add_argument("--json", help="also write every run's figures to this file")
    args = ap.parse_args()
    names = [n for n in args.figures.split(",") if n]
    if args.runs < 1:
        ap.error("--runs must be at least 1")
    try:
        re.compile(args.filter)
    except re.error as e:
        ap.error(f"--filter is not a regular expression: {e}")
    pattern = f"BM_ReferenceQuad|{args.filter}"
    builds = {"before": os.path.join(os.path.abspath(args.against), PROGRAM),
              "after": os.path.join(os.path.abspath(args.build), PROGRAM)}
    for side, program in builds.items():
        if not os.access(program, os.X_OK):
            sys.exit(f"frames_against: no {program} ({side}): build the benchmarks there first")
    runs = {"before": [], "after": []}
    for i in range(args.runs):
        for side, program in builds.items():
            runs[side].append(run(program, pattern, names))
            print(f"run {i + 1} {side}", file=sys.stderr, flush=True)
    fmt = lambda v: f"{v:.3g}"
    print(f"before: {builds['before']}\nafter: {builds['after']}\n{args.runs} runs of each, in turn\n")
    print("| benchmark | figure | before | after | after against before, pair by pair | median |")
    print("|---|---|---|---|---|---|")
    for bench, fig, befores, afters, pairs, med in table(runs, names):
        print(f"| {bench} | {fig} | {' / '.join(map(fmt, befores))} | {' / '.join(map(fmt, afters))} | "
              f"{' / '.join(f'{p:+.0f} %' for p in pairs)} | {'—' if med is None else f'{med:+.0f} %'} |")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"builds": builds, "runs": runs}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
