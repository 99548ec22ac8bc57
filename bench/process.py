#!/usr/bin/env python3
"""Times cupsize builds against the floor program in C, interleaved, as ratios.

    process.py FLOOR NAME=PROGRAM [NAME=PROGRAM ...] [--runs N] [--passes N] [--no-bounds]

For each program: a whole session (85, 75, n) as a process, wall time and
instructions (callgrind, loader included); the instructions of one pass, the
difference of a 3000-pass and a 1000-pass run over 2000, start-up and loader
cancelled out; PASSES passes chained with "y" in one process, output to
/dev/null; and the peak memory of that long run. The first program is held to
the bounds (the instructions are a figure, without one); the others are
printed beside it. Exits 1 when the first misses a bound, unless --no-bounds
(a few runs on a busy machine, to show only that the benchmark still runs).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BOUNDS = {"session": 1.0, "passes": 1.3, "peak_mib": 1.0}
missed = []


def timed(cmd, stdin_path):
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        start = time.perf_counter()
        subprocess.run([cmd], stdin=stdin, stdout=out, check=False)
        return time.perf_counter() - start


def interleaved(cmds, stdin_path, runs):
    times = {c: [] for c in cmds}
    for _ in range(runs):
        for c in cmds:
            times[c].append(timed(c, stdin_path))
    return {c: statistics.median(t) for c, t in times.items()}


def instructions(cmd, stdin_path, tmp):
    """Instructions a run executes, loader included, counted by callgrind: the same each time."""
    if not shutil.which("valgrind"):
        return None
    out = os.path.join(tmp, "callgrind.out")
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as devnull:
        r = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", cmd],
                           stdin=stdin, stdout=devnull, stderr=subprocess.PIPE, text=True, check=False)
    m = re.search(r"Collected : (\d+)", r.stderr)
    return int(m.group(1)) if m else None


def passes_input(path, passes):
    with open(path, "w") as f:
        f.write("85\n75\ny\n" * (passes - 1) + "85\n75\nn\n")


def pass_instructions(cmd, tmp):
    """Instructions of one pass: (3000 passes - 1000 passes) / 2000, by callgrind."""
    counts = []
    for passes in (1000, 3000):
        path = os.path.join(tmp, f"passes{passes}")
        passes_input(path, passes)
        counts.append(instructions(cmd, path, tmp))
    if None in counts:
        return None
    return (counts[1] - counts[0]) / 2000


def peak_kib(cmd, stdin_path):
    """Peak resident memory through GNU time, which forks: the child's own figure."""
    if not os.path.exists("/usr/bin/time"):
        return None
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        r = subprocess.run(["/usr/bin/time", "-f", "%M", cmd], stdin=stdin, stdout=out,
                           stderr=subprocess.PIPE, check=False, text=True)
    return int(r.stderr.strip().splitlines()[-1])


def verdict(name, value):
    """Whether value is within the bound called name, as text; a miss is noted for the exit status."""
    bound = BOUNDS[name]
    if value > bound:
        missed.append(name)
    return f"bound {bound}: {'within' if value <= bound else 'MISSED'}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("floor")
    ap.add_argument("programs", nargs="+", metavar="NAME=PROGRAM")
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--passes", type=int, default=20000)
    ap.add_argument("--no-bounds", action="store_true", help="report a missed bound, but exit 0")
    args = ap.parse_args()
    programs = dict(p.split("=", 1) for p in args.programs)
    first = next(iter(programs))
    with tempfile.TemporaryDirectory() as tmp:
        one = os.path.join(tmp, "one")
        many = os.path.join(tmp, "many")
        with open(one, "w") as f:
            f.write("85\n75\nn\n")
        passes_input(many, args.passes)
        cmds = [args.floor, *programs.values()]
        # The floor is a fair measure only while it writes the same bytes.
        with open(one, "rb") as stdin:
            floor_out = subprocess.run([args.floor], stdin=stdin, capture_output=True).stdout
        for name, p in programs.items():
            with open(one, "rb") as stdin:
                if subprocess.run([p], stdin=stdin, capture_output=True).stdout != floor_out:
                    print(f"  {name}: writes other bytes than the floor for one session")
                    if name == first:
                        return 1  # no bound can be read off then

        s = interleaved(cmds, one, args.runs)
        print(f"one session (85, 75, n), median of {args.runs}: floor {s[args.floor] * 1e3:.3f} ms")
        for name, p in programs.items():
            r = s[p] / s[args.floor]
            print(f"  {name}: {s[p] * 1e3:.3f} ms, ratio {r:.2f}"
                  + (f" ({verdict('session', r)})" if name == first else ""))

        fi = instructions(args.floor, one, tmp)
        if fi:
            print(f"one session, instructions (callgrind, loader included): floor {fi}")
            for name, p in programs.items():
                ci = instructions(p, one, tmp)
                print(f"  {name}: {ci}, ratio {ci / fi:.3f}")
            fp = pass_instructions(args.floor, tmp)
            print(f"one pass, instructions (callgrind, 3000 passes less 1000, over 2000): floor {fp:.0f}")
            for name, p in programs.items():
                pi = pass_instructions(p, tmp)
                print(f"  {name}: {pi:.0f}, ratio {pi / fp:.2f}")

        runs = max(3, args.runs // 4)
        m = interleaved(cmds, many, runs)
        print(f"{args.passes} passes chained with y, median of {runs}: floor {m[args.floor] * 1e3:.1f} ms")
        for name, p in programs.items():
            r = m[p] / m[args.floor]
            print(f"  {name}: {m[p] * 1e3:.1f} ms, ratio {r:.2f}"
                  + (f" ({verdict('passes', r)})" if name == first else ""))

        fk = peak_kib(args.floor, many)
        if fk is None:
            print("peak memory: /usr/bin/time not found (Debian: apt-get install time)")
            return 1
        print(f"peak memory of that run: floor {fk} KiB")
        for name, p in programs.items():
            kib = peak_kib(p, many)
            print(f"  {name}: {kib} KiB = {kib / 1024:.2f} MiB"
                  + (f" ({verdict('peak_mib', kib / 1024)})" if name == first else ""))
    if missed:
        print(f"{first}: missed the bound of {', '.join(missed)}")
        return 0 if args.no_bounds else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
