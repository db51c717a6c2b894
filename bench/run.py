#!/usr/bin/env python3
"""What the attribute costs a user's build, next to floors, in one run.

  per use: `cargo check` of a crate with N annotated functions, with
           quarvel_macros, the identity floor, the token-walk floor, the
           token-walk floor that also adds our three doc attributes, and no
           attribute at all; min and median of --runs runs, peak memory.
  cold:    clean `cargo build` of a tiny crate that uses the attribute, from
           an empty target directory, with the time spent compiling the C++.
  instr:   the same per-use cost in instructions (valgrind), immune to load.
  core:    the core's throughput on flat input (Google Benchmark, core_bench).

Generated crates and results go under target/bench/. Usage: bench/run.py
[--sizes 1000,10000] [--runs 5] [--only instr,check,cold,core,flags].
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))
import usercrate  # noqa: E402

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "target" / "bench"
CHECK_TARGET = OUT / "check-target"


class Variant:
    def __init__(self, key, label, crate, path):
        self.key = key
        self.label = label
        self.crate = crate  # the macro crate's name, None for no attribute
        self.path = path

    def dependency(self):
        return f'{self.crate} = {{ path = "{self.path}" }}\n' if self.crate else ""

    def use_line(self):
        return f"use {self.crate}::corresponds;" if self.crate else ""


OURS = IDENTITY = WALK = DOCS = None
BARE = Variant("bare", "(d) no attribute", None, None)
CHECK_VARIANTS = COLD_VARIANTS = []
# The tree measured: the working tree, or a snapshot of a commit (--rev).
SRC = ROOT


def use_source(src):
    global SRC, OURS, IDENTITY, WALK, DOCS, CHECK_VARIANTS, COLD_VARIANTS
    SRC = src
    OURS = Variant("ours", "(a) quarvel_macros", "quarvel_macros", src)
    IDENTITY = Variant("identity", "(b) identity floor", "bench_identity", src / "bench/floors/identity")
    WALK = Variant("walk", "(c) token-walk floor", "bench_walk", src / "bench/floors/walk")
    DOCS = Variant("docs", "(e) walk + added docs", "bench_docs", src / "bench/floors/docs")
    CHECK_VARIANTS = [OURS, DOCS, WALK, IDENTITY, BARE]
    COLD_VARIANTS = [OURS, WALK, IDENTITY]


def snapshot(rev):
    """A clean copy of `rev`, so that edits in progress in the working tree
    stay out of the figures."""
    sha = subprocess.run(["git", "rev-parse", "--short", rev], cwd=ROOT, check=True, capture_output=True,
                         text=True).stdout.strip()
    dir = OUT / f"rev-{sha}"
    if not dir.exists():
        tmp = OUT / f"rev-{sha}.tmp"
        shutil.rmtree(tmp, ignore_errors=True)
        tmp.mkdir(parents=True)
        archive = subprocess.Popen(["git", "archive", sha], cwd=ROOT, stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", str(tmp)], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            sys.exit(f"git archive {sha} failed")
        tmp.rename(dir)
    return dir, sha


# Targets: per-use overhead against the walk floor and in absolute terms,
# cold build, core throughput.
GOAL_RATIO_WALK = 1.25
GOAL_PER_USE_MS = 0.22
GOAL_COLD_S = 3.5
GOAL_TOKENS_PER_S = 50e6

ENV = dict(os.environ, CARGO_INCREMENTAL="0", CARGO_TERM_COLOR="never")


def write_crate(dir, name, variant, lib_rs):
    (dir / "src").mkdir(parents=True, exist_ok=True)
    manifest = (
        f'[package]\nname = "{name}"\nversion = "0.0.0"\nedition = "2021"\npublish = false\n\n'
        f"[dependencies]\n{variant.dependency()}\n[workspace]\n"
    )
    for path, text in ((dir / "Cargo.toml", manifest), (dir / "src/lib.rs", lib_rs)):
        if not path.exists() or path.read_text() != text:
            path.write_text(text)


class Measured:
    def __init__(self, wall, rss_kb, cpu):
        self.wall = wall
        self.rss_kb = rss_kb
        self.cpu = cpu


def measure(cmd, cwd, env=ENV):
    """Wall time from here, peak resident memory and CPU from /usr/bin/time -v."""
    report = OUT / "time-v.txt"
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-v", "-o", str(report)] + cmd, cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wall = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"{' '.join(cmd)} failed in {cwd}:\n{proc.stdout}{proc.stderr}")
    text = report.read_text()

    def field(name):
        return float(re.search(re.escape(name) + r":\s*([\d.]+)", text).group(1))

    cpu = field("User time (seconds)") + field("System time (seconds)")
    return Measured(wall, int(field("Maximum resident set size (kbytes)")), cpu)


def check_suite(sizes, runs):
    """Per-use cost: every round checks every crate once, so drift in the
    machine's speed spreads over all of them alike."""
    crates = {}
    for n in sizes:
        for v in CHECK_VARIANTS:
            dir = OUT / f"user-{v.key}-{n}"
            write_crate(dir, f"user_{v.key}_{n}", v, usercrate.source(n, v.use_line()))
            crates[(n, v.key)] = dir
    env = dict(ENV, CARGO_TARGET_DIR=str(CHECK_TARGET))
    results = {key: [] for key in crates}
    cmd = ["cargo", "check", "--offline", "--quiet"]
    for key, dir in crates.items():
        measure(cmd, dir, env)  # builds the macro crate; the warm-up run is not counted
    for r in range(runs):
        for key, dir in crates.items():
            os.utime(dir / "src/lib.rs")
            results[key].append(measure(cmd, dir, env))
        print(f"  check round {r + 1}/{runs} done", file=sys.stderr)
    return results


def rustc_command(dir, env):
    """The compiler invocation that `cargo check` makes for the crate itself."""
    os.utime(dir / "src/lib.rs")
    proc = subprocess.run(["cargo", "check", "--offline", "-v"], cwd=dir, env=env, capture_output=True, text=True)
    for line in proc.stderr.splitlines():
        line = line.strip()
        if line.startswith("Running `") and f"--crate-name {dir.name.replace('-', '_')}" in line:
            return line[len("Running `"):-1]
    sys.exit(f"no compiler invocation found for {dir}:\n{proc.stderr}")


def instructions_suite(n):
    """Instructions the compiler executes, counted by valgrind: unlike time,
    the count does not move when other work shares the machine."""
    env = dict(ENV, CARGO_TARGET_DIR=str(CHECK_TARGET))
    runs = []
    for v in CHECK_VARIANTS:
        dir = OUT / f"user-{v.key}-{n}"
        write_crate(dir, f"user_{v.key}_{n}", v, usercrate.source(n, v.use_line()))
        cmd = rustc_command(dir, env)
        out = OUT / f"cachegrind-{v.key}-{n}"
        out.mkdir(exist_ok=True)
        cmd = re.sub(r"--out-dir \S+", f"--out-dir {out}", cmd)
        log = OUT / f"cachegrind-{v.key}-{n}.log"
        full = (f"valgrind --tool=cachegrind --cache-sim=no --cachegrind-out-file=/dev/null "
                f"--log-file={log} {cmd}")
        runs.append((v, log, subprocess.Popen(full, shell=True, cwd=dir, env=env, stdout=subprocess.DEVNULL,
                                              stderr=subprocess.DEVNULL)))
    counts = {}
    for v, log, proc in runs:
        if proc.wait() != 0:
            sys.exit(f"the compiler failed under valgrind, see {log}")
        counts[v.key] = int(re.search(r"I\s+refs:\s+([\d,]+)", log.read_text()).group(1).replace(",", ""))
    return counts


def report_instructions(counts, n, lines):
    lines.append(f"## Per use in instructions: the compiler's check of the N = {n} crate under valgrind")
    lines.append("")
    lines.append(f"  {'variant':<24}{'instructions':>16}{'per use':>12}")
    base = counts[BARE.key]
    per_use = {}
    for v in CHECK_VARIANTS:
        extra = ""
        if v is not BARE:
            per_use[v.key] = (counts[v.key] - base) / n
            extra = f"{per_use[v.key]:12.0f}"
        lines.append(f"  {v.label:<24}{counts[v.key]:16,}{extra}")
    ours = per_use[OURS.key]
    for floor in (DOCS, WALK, IDENTITY):
        f = per_use[floor.key]
        lines.append(f"  {'ours / ' + floor.label[4:]:<40}{ours / f if f > 0 else float('nan'):12.2f}")
    f = per_use[WALK.key]
    goal(lines, f"per use <= {GOAL_RATIO_WALK}x token-walk floor, in instructions ({ours / f:.2f})",
         ours <= GOAL_RATIO_WALK * f)
    lines.append("")


def cold_timings(target):
    """Durations of the macro crate's units from cargo's timing report."""
    html = (target / "cargo-timings" / "cargo-timing.html").read_text()
    data = json.loads(re.search(r"const UNIT_DATA = (\[.*?\n\]);", html, re.S).group(1))
    units = {}
    for unit in data:
        units[(unit["name"], unit["target"].strip())] = unit["duration"]
    return units


def cold_suite(runs):
    results = {}
    for v in COLD_VARIANTS:
        dir = OUT / f"cold-{v.key}"
        lib_rs = usercrate.source(3, v.use_line())
        write_crate(dir, f"cold_{v.key}", v, lib_rs)
        target = dir / "target"
        env = dict(ENV, CARGO_TARGET_DIR=str(target))
        samples = []
        for _ in range(runs):
            shutil.rmtree(target, ignore_errors=True)
            m = measure(["cargo", "build", "--offline", "--quiet", "--timings"], dir, env)
            units = cold_timings(target)
            m.build_script_run = units.get((v.crate, "build-script (run)"), 0.0)
            samples.append(m)
        results[v.key] = samples
        print(f"  cold {v.key} done", file=sys.stderr)
    return results


def core_suite():
    build = SRC / "build" / "bench"
    # The flags build.rs gives the core, so the figures match what users run.
    flags = build_rs_flags()
    subprocess.run(["cmake", "-S", str(SRC / "core"), "-B", str(build), "-DCMAKE_BUILD_TYPE=Bench",
                    f"-DCMAKE_CXX_FLAGS_BENCH={flags}"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "--target", "core_bench", f"-j{os.cpu_count()}"],
                   check=True, stdout=subprocess.DEVNULL)
    exe = build / "core_bench"
    if not exe.exists():
        sys.exit("core_bench was not built: is libbenchmark-dev installed?")
    out = OUT / "core_bench.json"
    subprocess.run([str(exe), "--benchmark_format=json", f"--benchmark_out={out}",
                    "--benchmark_out_format=json"], check=True, stdout=subprocess.DEVNULL)
    return json.loads(out.read_text())["benchmarks"], flags


def compile_core(opt, objects):
    """Wall time of compiling every core source at once, as build.rs does
    when cargo grants a job per CPU."""
    sources = sorted((SRC / "core/src").rglob("*.cpp"))
    flags = ["-std=c++20", opt, "-fPIC", "-fvisibility=hidden", "-Icore/include", "-Icore/src"]
    cxx = os.environ.get("CXX", "c++")
    start = time.perf_counter()
    procs = [subprocess.Popen([cxx] + flags + ["-c", str(src), "-o", str(objects / f"{k}.o")], cwd=SRC)
             for k, src in enumerate(sources)]
    if any(p.wait() != 0 for p in procs):
        sys.exit("compiling the core failed")
    return time.perf_counter() - start, len(sources)


def flags_suite(runs):
    """Build time of the core against its expansion speed, per -O level."""
    rows = []
    objects = OUT / "flags-objects"
    objects.mkdir(parents=True, exist_ok=True)
    for opt in ("-O0", "-O1", "-O2", "-O3", "-Os"):
        compile_s = min(compile_core(opt, objects)[0] for _ in range(runs))
        build = SRC / "build" / f"bench{opt}"
        subprocess.run(["cmake", "-S", str(SRC / "core"), "-B", str(build), "-DCMAKE_BUILD_TYPE=Bench",
                        f"-DCMAKE_CXX_FLAGS_BENCH={opt}"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(build), "--target", "core_bench", f"-j{os.cpu_count()}"],
                       check=True, stdout=subprocess.DEVNULL)
        out = OUT / f"core_bench{opt}.json"
        subprocess.run([str(build / "core_bench"), "--benchmark_filter=Small/method|Large/100000$",
                        f"--benchmark_out={out}", "--benchmark_out_format=json"],
                       check=True, stdout=subprocess.DEVNULL)
        rates = {b["name"]: b["items_per_second"] for b in json.loads(out.read_text())["benchmarks"]}
        rows.append((opt, compile_s, rates.get("Small/method", 0), rates.get("Large/100000", 0)))
        print(f"  flags {opt} done", file=sys.stderr)
    return rows


def report_flags(rows, lines):
    lines.append("## C++ optimisation level: core compile (all files at once) against expansion speed")
    lines.append("")
    lines.append(f"  {'flag':<6}{'compile s':>10}{'Small/method Mtok/s':>21}{'Large/100000 Mtok/s':>21}")
    for opt, compile_s, small, large in rows:
        lines.append(f"  {opt:<6}{compile_s:10.2f}{small / 1e6:21.1f}{large / 1e6:21.1f}")
    lines.append("")


def build_rs_flags():
    text = (SRC / "build.rs").read_text()
    return " ".join(re.findall(r'"(-O\w*)"', text)) + " " + os.environ.get("CXXFLAGS", "")


def ms(x):
    return f"{x * 1e3:8.1f}"


def report_check(results, sizes, runs, lines):
    lines.append(f"## Per use: cargo check, {runs} runs; wall min and median, CPU (user + sys) median")
    lines.append("")
    for n in sizes:
        lines.append(f"N = {n}")
        lines.append(f"  {'':<24}{'whole check, ms':^30}{'per use, ms':^30}")
        lines.append(f"  {'variant':<24}{'min':>10}{'median':>10}{'CPU':>10}{'min':>10}{'median':>10}{'CPU':>10}"
                     f"{'peak MB':>9}")
        stats = {}
        for v in CHECK_VARIANTS:
            samples = results[(n, v.key)]
            stats[v.key] = (min(m.wall for m in samples), statistics.median(m.wall for m in samples),
                            statistics.median(m.cpu for m in samples))
        base = stats[BARE.key]
        per_use = {}
        for v in CHECK_VARIANTS:
            rss = max(m.rss_kb for m in results[(n, v.key)]) / 1024
            extra = ""
            if v is not BARE:
                per_use[v.key] = [(x - b) / n for x, b in zip(stats[v.key], base)]
                extra = "".join(f"{x * 1e3:10.4f}" for x in per_use[v.key])
            lines.append(f"  {v.label:<24}" + "".join(ms(x).rjust(10) for x in stats[v.key])
                         + f"{extra:<30}{rss:9.0f}")
        ours = per_use[OURS.key]
        for floor in (DOCS, WALK, IDENTITY):
            ratio = [f"{o / x:10.2f}" if x > 0 else f"{'n/a':>10}" for o, x in zip(ours, per_use[floor.key])]
            lines.append(f"  {'ours / ' + floor.label[4:]:<54}" + "".join(ratio))
        if n == max(sizes):
            # Judged on medians: a difference of two minima rests on two single runs.
            walk = per_use[WALK.key]
            ratio = ours[1] / walk[1] if walk[1] > 0 else float("inf")
            goal(lines, f"per use at N={n} <= {GOAL_RATIO_WALK}x token-walk floor (median: {ratio:.2f})",
                 ratio <= GOAL_RATIO_WALK)
            goal(lines, f"per use at N={n} <= {GOAL_PER_USE_MS} ms (median: {ours[1] * 1e3:.4f} ms)",
                 ours[1] * 1e3 <= GOAL_PER_USE_MS)
        lines.append("")


def report_cold(results, runs, lines):
    lines.append(f"## Cold build: cargo build of a 3-function crate, empty target directory, {runs} runs")
    lines.append("")
    lines.append(f"  {'variant':<24}{'min s':>8}{'median s':>10}{'CPU s':>8}{'C++ (build script run) s':>26}"
                 f"{'share':>7}")
    for v in COLD_VARIANTS:
        samples = results[v.key]
        lo = min(m.wall for m in samples)
        med = statistics.median(m.wall for m in samples)
        cpu = statistics.median(m.cpu for m in samples)
        run = statistics.median(m.build_script_run for m in samples)
        share = f"{run / med * 100:6.0f}%" if run else ""
        cxx = f"{run:26.2f}" if run else f"{'-':>26}"
        lines.append(f"  {v.label:<24}{lo:8.2f}{med:10.2f}{cpu:8.2f}{cxx}{share}")
    med = statistics.median(m.wall for m in results[OURS.key])
    goal(lines, f"cold build with quarvel_macros <= {GOAL_COLD_S} s (median: {med:.2f} s)", med <= GOAL_COLD_S)
    lines.append("")


def report_core(benchmarks, flags, lines):
    lines.append(f"## Core throughput on flat input (core_bench, {flags.strip()})")
    lines.append("")
    lines.append(f"  {'benchmark':<36}{'tokens':>10}{'time/iter':>14}{'Mtokens/s':>11}{'ns/token':>10}")
    growth = []
    slowest = None
    for b in benchmarks:
        if b.get("run_type") == "aggregate" or "items_per_second" not in b:
            continue
        tokens = b.get("tokens", 0)
        rate = b["items_per_second"]
        ns_per_token = 1e9 / rate
        us = b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
        lines.append(f"  {b['name']:<36}{tokens:10.0f}{us:11.1f} us{rate / 1e6:11.1f}{ns_per_token:10.2f}")
        if b["name"].startswith("Large/"):
            growth.append((tokens, ns_per_token))
        slowest = rate if slowest is None else min(slowest, rate)
    if growth:
        growth.sort()
        spread = max(g[1] for g in growth) / min(g[1] for g in growth)
        lines.append(f"  ns/token from {growth[0][0]:.0f} to {growth[-1][0]:.0f} tokens: "
                     + ", ".join(f"{g[1]:.2f}" for g in growth) + f" (max/min {spread:.2f})")
        goal(lines, "linear growth: ns/token within 1.5x from smallest to largest input", spread <= 1.5)
    if slowest is not None:
        goal(lines, f">= {GOAL_TOKENS_PER_S / 1e6:.0f} M tokens/s on every input (slowest: {slowest / 1e6:.1f})",
             slowest >= GOAL_TOKENS_PER_S)
    lines.append("")


def goal(lines, text, met):
    lines.append(f"  [{'met' if met else 'MISSED'}] {text}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1000,10000", help="numbers of annotated functions")
    parser.add_argument("--runs", type=int, default=5, help="measured runs per crate (at least 5 for the report)")
    parser.add_argument("--cold-runs", type=int, default=3)
    parser.add_argument("--only", default="instr,check,cold,core",
                        help="which parts to run: instr, check, cold, core, flags (the last only on request)")
    parser.add_argument("--instr-size", type=int, default=1000, help="N for the instruction count")
    parser.add_argument("--rev", help="measure a snapshot of this commit instead of the working tree")
    parser.add_argument("--tree", help="measure another checkout of the repository")
    args = parser.parse_args()
    sizes = [int(s) for s in args.sizes.split(",")]
    parts = set(args.only.split(","))
    OUT.mkdir(parents=True, exist_ok=True)
    tree = "working tree"
    if args.rev:
        src, sha = snapshot(args.rev)
        use_source(src)
        tree = f"commit {sha}"
    elif args.tree:
        use_source(Path(args.tree).resolve())
        tree = str(SRC)
    else:
        use_source(ROOT)

    lines = [f"# quarvel_macros build cost: {tree}, {os.cpu_count()} CPUs, {rustc_version()}", ""]
    if "instr" in parts:
        report_instructions(instructions_suite(args.instr_size), args.instr_size, lines)
    if "check" in parts:
        report_check(check_suite(sizes, args.runs), sizes, args.runs, lines)
    if "cold" in parts:
        report_cold(cold_suite(args.cold_runs), args.cold_runs, lines)
    if "core" in parts:
        report_core(*core_suite(), lines)
    if "flags" in parts:
        report_flags(flags_suite(args.cold_runs), lines)
    lines.append("load average (1, 5, 15 min) at the end: " + ", ".join(f"{x:.1f}" for x in os.getloadavg())
                 + "; other work on the machine shows up as noise")
    text = "\n".join(lines)
    (OUT / "report.txt").write_text(text + "\n")
    print(text)


def rustc_version():
    return subprocess.run(["rustc", "--version"], capture_output=True, text=True).stdout.strip()


if __name__ == "__main__":
    main()
