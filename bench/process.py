#!/usr/bin/env python3
"""Times cupsize against the floor program, interleaved, and prints the ratios.

    process.py CUPSIZE FLOOR [--runs N] [--passes N]

A whole session (85, 75, n) as a process, and PASSES passes chained with "y"
in one process, output to /dev/null; then the peak memory of that long run
(through GNU time, where /usr/bin/time exists).
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time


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


def peak_kib(cmd, stdin_path):
    if not os.path.exists("/usr/bin/time"):
        return None
    with open(stdin_path, "rb") as stdin, open(os.devnull, "wb") as out:
        r = subprocess.run(["/usr/bin/time", "-f", "%M", cmd], stdin=stdin, stdout=out,
                           stderr=subprocess.PIPE, check=False, text=True)
    return int(r.stderr.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("cupsize")
    ap.add_argument("floor")
    ap.add_argument("--runs", type=int, default=200)
    ap.add_argument("--passes", type=int, default=20000)
    args = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        one = os.path.join(tmp, "one")
        many = os.path.join(tmp, "many")
        with open(one, "w") as f:
            f.write("85\n75\nn\n")
        with open(many, "w") as f:
            f.write("85\n75\ny\n" * (args.passes - 1) + "85\n75\nn\n")
        cmds = [args.floor, args.cupsize]
        s = interleaved(cmds, one, args.runs)
        print(f"session:   cupsize {s[args.cupsize] * 1e3:.3f} ms, floor {s[args.floor] * 1e3:.3f} ms, "
              f"ratio {s[args.cupsize] / s[args.floor]:.2f} (bound 1.3)")
        ci, fi = instructions(args.cupsize, one, tmp), instructions(args.floor, one, tmp)
        if ci and fi:
            print(f"session instructions (callgrind): cupsize {ci}, floor {fi}, ratio {ci / fi:.3f}")
        m = interleaved(cmds, many, max(3, args.runs // 8))
        print(f"{args.passes} passes: cupsize {m[args.cupsize] * 1e3:.1f} ms, floor {m[args.floor] * 1e3:.1f} ms, "
              f"ratio {m[args.cupsize] / m[args.floor]:.2f} (bound 1.5)")
        kib = peak_kib(args.cupsize, many)
        print(f"peak memory of that run: {kib / 1024:.2f} MiB (bound 4)" if kib else
              "peak memory: /usr/bin/time not found (Debian: apt-get install time)")


if __name__ == "__main__":
    main()
