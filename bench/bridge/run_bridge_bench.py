#!/usr/bin/env python3
"""Bridge round trips and large values: the test shell over each way its calls
can take, against the floor program (the engine's bare round trips), in one
interleaved run.

Programs, launched in turn in every run (the order reversed every other run, so
that a change in the machine's load falls on all of them):
  floor            bare WebKitGTK: a script message handler answered by its
                   reply ("floor reply", the engine's fastest round trip) and
                   the "ipc" scheme ("floor scheme"), and for small calls the
                   engine's user messages from a minimal web process extension
                   answered by their reply ("floor user msg", the transport of
                   the shell's frame message channel), alternating round by round
  shell default    the shell's own first way (on Linux the frame message channel)
  shell scheme     the "ipc" scheme forced first (LOMIRA_TEST_BRIDGE_WAY=scheme)
  shell message    the message interface after the scheme failed (scheme forced
                   first, the page's policy blocks it)
Per way: N sequential invoke("plugin:app|version") round trips and N concurrent
ones (microseconds per call), and values of 1 MiB and 16 MiB answered to the
page and sent by it, as bytes and as JSON text (MiB/s). Each launch does R
rounds; figures are medians over all rounds of all runs, with the lower
quartile of the small calls beside them.
With --cpus LIST (e.g. "0") every process is kept on those CPUs.
Usage: run_bridge_bench.py BUILD_DIR [RUNS] [CALLS] [--rounds R] [--cpus LIST]
"""
import json
import os
import statistics
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))
from harness import App, PageServer, XServer, alternating  # noqa: E402

SCHEME_FIRST = {"LOMIRA_TEST_BRIDGE_WAY": "scheme"}


# A launch whose page has not moved on for this long has stopped.
STALLED_AFTER = 120


def launch(xserver, server, program, calls, rounds):
    binary, page, env, start_env = program
    url = server.url(f"{page}?calls={calls}&rounds={rounds}")
    app = App(xserver, url if start_env else None, binary=binary, args=() if start_env else (url,), env=env)
    # The page posts where it is every 10 s, and its figures at the end.
    last, moved = None, time.monotonic()
    try:
        while True:
            try:
                report = server.wait_report(timeout=5)
            except TimeoutError:
                report = None
            if report is not None and "progress" not in report:
                break
            if report is not None and report["progress"] != last:
                last, moved = report["progress"], time.monotonic()
            if time.monotonic() - moved > STALLED_AFTER:
                raise RuntimeError(f"{binary.name} {page} {env}: the page stopped for {STALLED_AFTER} s; "
                                   f"last seen {json.dumps(last)}")
    finally:
        app.close()
    if "error" in report:
        raise RuntimeError(f"{binary.name} {page}: {report['error']}")
    return report["ways"]


def quartile(values):
    return statistics.quantiles(values, n=4)[0] if len(values) > 1 else values[0]


def option(args, name, default):
    if name not in args:
        return default
    at = args.index(name)
    value = args[at + 1]
    del args[at:at + 2]
    return value


def main():
    args = sys.argv[1:]
    cpus = option(args, "--cpus", None)
    if cpus:
        os.sched_setaffinity(0, {int(cpu) for cpu in cpus.split(",")})  # inherited by every child
    rounds = int(option(args, "--rounds", "5"))
    build = Path(args[0]).resolve()
    runs = int(args[1]) if len(args) > 1 else 3
    calls = int(args[2]) if len(args) > 2 else 500
    shell = build / "lomira-ai-testshell"
    programs = {
        "floor": (build / "bench" / "bridge" / "bridge-floor", "bench.html", {}, False),
        "shell default": (shell, "bench.html", {}, True),
        "shell scheme": (shell, "bench.html", SCHEME_FIRST, True),
        "shell message": (shell, "bench-message.html", SCHEME_FIRST, True),
    }
    samples = {}
    load = []
    xserver = XServer()
    server = PageServer(root=HERE)
    try:
        for run, name in alternating(programs, runs):
            load.append(os.getloadavg()[0])
            for way, r in launch(xserver, server, programs[name], calls, rounds).items():
                key = way if name == "floor" else name
                s = samples.setdefault(key, {"sequential": [], "concurrent": [], "large": {}})
                s["sequential"] += r["sequential"]
                s["concurrent"] += r["concurrent"]
                for column, values in r["large"].items():
                    s["large"].setdefault(column, []).extend(values)
            print(f"run {run + 1}/{runs}: {name} done", file=sys.stderr)
    finally:
        server.close()
        xserver.close()

    rows = ["floor reply", "floor scheme", "floor user msg", "shell default", "shell scheme", "shell message"]

    def median(values):
        # A way that cannot carry a kind of value reports null for it.
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    med = {k: {"sequential": median(v["sequential"]), "concurrent": median(v["concurrent"]),
               "large": {c: median(x) for c, x in v["large"].items()}} for k, v in samples.items()}
    print(f"{runs} runs x {rounds} rounds x {calls} calls; load average while running: "
          f"min {min(load):.2f}, median {statistics.median(load):.2f}, max {max(load):.2f}")
    print()
    print(f"{'way':<16}{'sequential us':>15}{'q1':>8}{'concurrent us':>15}{'q1':>8}")
    for k in rows:
        s = samples[k]
        print(f"{k:<16}{med[k]['sequential']:15.1f}{quartile(s['sequential']):8.1f}"
              f"{med[k]['concurrent']:15.1f}{quartile(s['concurrent']):8.1f}")
    columns = list(samples["shell default"]["large"])
    print()
    print(f"{'MiB/s':<16}" + "".join(f"{c:>22}" for c in columns))
    for k in rows:
        print(f"{k:<16}" + "".join(f"{med[k]['large'][c]:22.0f}" if med[k]["large"][c] is not None
                                   else f"{'-':>22}" for c in columns))

    d, fr, fs, ss = med["shell default"], med["floor reply"], med["floor scheme"], med["shell scheme"]
    print()
    print(f"default / floor reply: sequential {d['sequential'] / fr['sequential']:.2f} (goal <= 1.10), "
          f"concurrent {d['concurrent'] / fr['concurrent']:.2f} (goal <= 1.00)")
    print("default / best floor throughput (goal >= 0.90): " + ", ".join(
        f"{c} {d['large'][c] / max(x for x in (fr['large'][c], fs['large'][c]) if x is not None):.2f}"
        for c in columns))
    fu = med["floor user msg"]
    print(f"default / floor user msg (the channel's own transport): sequential "
          f"{d['sequential'] / fu['sequential']:.2f}, concurrent {d['concurrent'] / fu['concurrent']:.2f}")
    print(f"shell scheme / floor scheme: sequential {ss['sequential'] / fs['sequential']:.2f}, "
          f"concurrent {ss['concurrent'] / fs['concurrent']:.2f} (goal <= 1.15)")


if __name__ == "__main__":
    main()
