#!/usr/bin/env python3
"""Load benchmark: the test shell under many calls, listeners and large channel
values (bench/load/load.js), with the UI process's resident memory sampled every
50 ms. Prints, per phase, its result, the memory at its start, its peak, its end
and after a pause, and whether every call settled exactly once and the memory
came back to within 10% of where the phase started.
Usage: run_load_bench.py BUILD_DIR [CALLS WAVE PAIRS VALUES VALUE_SIZE]
"""
import json
import sys
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))
from harness import App, PageServer, XServer  # noqa: E402


def rss_kib(pid):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return None


class Sampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid, self.samples, self.stop = pid, [], False

    def run(self):
        while not self.stop:
            value = rss_kib(self.pid)
            if value is not None:
                self.samples.append((time.time(), value))
            time.sleep(0.05)

    def peak(self, since, until):
        values = [v for t, v in self.samples if since <= t <= until]
        return max(values) if values else None


def mib(kib):
    return f"{kib / 1024:.1f} MiB" if kib is not None else "-"


def main():
    args = sys.argv[1:]
    build = Path(args[0]).resolve()
    names = ["calls", "wave", "pairs", "values", "size"]
    query = "&".join(f"{n}={v}" for n, v in zip(names, args[1:]))
    xserver = XServer()
    server = PageServer(root=HERE)
    app = App(xserver, server.url(f"load.html?{query}"), binary=build / "lomira-ai-testshell")
    sampler = Sampler(app.proc.pid)
    sampler.start()
    marks = {}
    results = {}
    ok = True
    try:
        while True:
            r = server.wait_report(timeout=1800)
            now = time.time()
            if "error" in r:
                raise RuntimeError(r["error"])
            if r.get("done"):
                break
            marks[(r["phase"], r["at"])] = (now, rss_kib(app.proc.pid))
            if "result" in r:
                results[r["phase"]] = r["result"]
    finally:
        sampler.stop = True
        app.close()
        server.close()
        xserver.close()

    base_time, base = marks[("ready", "settled")]
    print(f"UI process at the start (after 1,000 warm-up calls): {mib(base)}")
    for name in ["calls", "listen", "channel"]:
        t_start, at_start = marks[(name, "start")]
        t_end, at_end = marks[(name, "end")]
        _, settled = marks[(name, "settled")]
        peak = sampler.peak(t_start, t_end)
        within = settled <= at_start * 1.10
        print(f"\n[{name}] {json.dumps(results[name])}")
        print(f"  memory: start {mib(at_start)}, peak {mib(peak)}, end {mib(at_end)}, after the pause "
              f"{mib(settled)} ({(settled / at_start - 1) * 100:+.1f}% of the phase's start, "
              f"{(settled / base - 1) * 100:+.1f}% of the first; within 10% of the phase's start: {within})")
        ok = ok and within
    calls = results["calls"]
    settled_once = calls["once"] == calls["calls"] and calls["strayAnswers"] == 0
    seconds = calls["seconds"]
    print(f"\ncalls: {calls['calls'] / seconds:.0f} per second; every promise settled exactly once: {settled_once}")
    listen = results["listen"]
    print(f"listen/unlisten: {listen['pairs'] / listen['seconds']:.0f} pairs per second; "
          f"heard after unlisten: {listen['heardAfterUnlisten']}")
    channel = results["channel"]
    print(f"channel: {channel['values'] * channel['size'] / 1048576 / channel['seconds']:.0f} MiB/s; "
          f"whole values: {channel['whole']} of {channel['values']}")
    ok = ok and settled_once and listen["failed"] == 0 and listen["heardAfterUnlisten"] == 0 and \
        channel["whole"] == channel["values"]
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
