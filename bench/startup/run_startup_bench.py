#!/usr/bin/env python3
"""Start-up time and memory of the app against the floor program.

Both load the same local page, which reports to the page server once loaded.
Time: process start until that report arrives, split at the moment the page
server is asked for the page (before it: process start, the engine's processes
and the navigation; after it: the document, its injected scripts and the
report). Memory: resident set of the UI process right then (and of its web and
network processes). CPU: the processor time each process had used by then.
Medians of N runs (CPU: means, the kernel counts it in 10 ms ticks), the two
programs taking turns.
Usage: run_startup_bench.py BUILD_DIR [N]
"""
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "e2e"))
from harness import PAGES_DIR, XServer, PageServer, alternating  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def rss_kb(pid):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def cpu_ms(pid):
    """User and system time of `pid` and its threads so far."""
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000 / TICK
    except OSError:
        return 0


def process_kind(pid):
    try:
        name = Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "other"
    return "web" if name.startswith("WebKitWebProces") else "network" if name.startswith("WebKitNetwork") \
        else "other"


def children(pid):
    out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True, text=True).stdout
    return [int(p) for p in out.split()]


def measure(cmd, env, server, asked):
    while not server.reports.empty():
        server.reports.get()
    asked.clear()
    t0 = time.monotonic()
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        server.wait_report(timeout=30)
        elapsed = time.monotonic() - t0
        ui = rss_kb(proc.pid)
        kids = children(proc.pid)
        total = ui + sum(rss_kb(c) for c in kids)
        cpu = {"ui": cpu_ms(proc.pid), "web": 0, "network": 0, "other": 0}
        for c in kids:
            cpu[process_kind(c)] += cpu_ms(c)
        return {"time": elapsed, "asked": (asked[0] - t0) if asked else float("nan"), "ui_rss": ui, "rss": total,
                **{f"cpu_{k}": v for k, v in cpu.items()}}
    finally:
        proc.kill()
        proc.wait()


def main():
    build = Path(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    x = XServer()
    server = PageServer()
    asked = []
    page = (PAGES_DIR / "index.html").read_bytes()

    def start_page(handler):
        asked.append(time.monotonic())
        return 200, {"Content-Type": "text/html"}, page

    server.routes["/start.html"] = start_page
    env = x.env()
    env.update({"XDG_DATA_HOME": "/tmp/lomira-bench/data", "XDG_CACHE_HOME": "/tmp/lomira-bench/cache",
                "NO_AT_BRIDGE": "1"})
    url = server.url("start.html")
    app_env = dict(env, LOMIRA_TEST_START_URL=url)
    programs = [("floor", [str(build / "bench/startup/startup-floor"), url], env),
                ("app", [str(build / "lomira-ai-testshell")], app_env)]
    samples = {name: [] for name, _, _ in programs}
    try:
        for _, cmd, e in programs:
            measure(cmd, e, server, asked)  # warm the caches
        for _, (name, cmd, e) in alternating(programs, runs):
            samples[name].append(measure(cmd, e, server, asked))
    finally:
        server.close()
        x.close()

    def median(name, key):
        return statistics.median(s[key] for s in samples[name])

    def mean(name, key):
        return statistics.mean(s[key] for s in samples[name])

    for name in samples:
        t, a = median(name, "time"), median(name, "asked")
        print(f"{name:6s} start-to-loaded {t * 1000:7.1f} ms (page asked for at {a * 1000:6.1f}, "
              f"then {(t - a) * 1000:5.1f})   UI RSS {median(name, 'ui_rss') / 1024:6.1f} MiB   "
              f"with child processes {median(name, 'rss') / 1024:6.1f} MiB   "
              f"CPU ms: UI {mean(name, 'cpu_ui'):4.0f}, web {mean(name, 'cpu_web'):4.0f}, "
              f"network {mean(name, 'cpu_network'):4.0f}")
    ratio = {key: median("app", key) / median("floor", key) for key in ("time", "ui_rss", "rss")}
    print(f"ratio  time {ratio['time']:.2f}   UI RSS {ratio['ui_rss']:.2f}   total RSS {ratio['rss']:.2f}")


if __name__ == "__main__":
    main()
