#!/usr/bin/env python3
"""Start-up time and memory of the app against the floor program.

Both load the same local page, which reports to the page server once loaded.
Time: process start until that report arrives. Memory: resident set of the UI
process right then (and of its web and network processes). Medians of N runs,
the two programs taking turns.
Usage: run_startup_bench.py BUILD_DIR [N]
"""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from harness import XServer, PageServer, alternating  # noqa: E402


def rss_kb(pid):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def children(pid):
    out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


def measure(cmd, env, server):
    while not server.reports.empty():
        server.reports.get()
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        server.wait_report(timeout=30)
        elapsed = time.monotonic() - t0
        ui = rss_kb(proc.pid)
        total = ui + sum(rss_kb(c) for c in children(proc.pid))
        return elapsed, ui, total
    finally:
        proc.kill()
        proc.wait()


def main():
    build = Path(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    x = XServer()
    server = PageServer()
    env = x.env()
    env.update({"XDG_DATA_HOME": "/tmp/lomira-bench/data", "XDG_CACHE_HOME": "/tmp/lomira-bench/cache",
                "NO_AT_BRIDGE": "1"})
    url = server.url("index.html")
    app_env = dict(env, LOMIRA_TEST_START_URL=url)
    programs = [("floor", [str(build / "bench/startup/startup-floor"), url], env),
                ("app", [str(build / "lomira-ai-testshell")], app_env)]
    samples = {name: [] for name, _, _ in programs}
    try:
        for _, cmd, e in programs:
            measure(cmd, e, server)  # warm the caches
        for _, (name, cmd, e) in alternating(programs, runs):
            samples[name].append(measure(cmd, e, server))
        results = {name: [statistics.median(s[i] for s in taken) for i in range(3)] for name, taken in samples.items()}
    finally:
        server.close()
        x.close()
    for name, (t, ui, total) in results.items():
        print(f"{name:6s} start-to-loaded {t * 1000:7.1f} ms   UI RSS {ui / 1024:6.1f} MiB   "
              f"with child processes {total / 1024:6.1f} MiB")
    f, a = results["floor"], results["app"]
    print(f"ratio  time {a[0] / f[0]:.2f}   UI RSS {a[1] / f[1]:.2f}   total RSS {a[2] / f[2]:.2f}")


if __name__ == "__main__":
    main()
