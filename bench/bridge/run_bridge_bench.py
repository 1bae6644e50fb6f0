#!/usr/bin/env python3
"""Bridge round trips and large-value throughput: the test shell against the
floor program (bare WebKitGTK transports), on the same page.

Per program and transport: N sequential invoke("plugin:app|version") round
trips and N concurrent ones (microseconds per call), and on the scheme a 16 MiB
value (in the shell: a channel message, parked and fetched; in the floor: one
scheme response), in MiB/s. Each run of a program does R rounds; the figures
are medians over all rounds of all runs, with the lower quartile beside them:
a round trip crosses processes, and how the scheduler places them makes single
rounds fall into a fast or a slow mode, so several runs are needed.
With --cpus LIST (e.g. "0") every process of both programs is kept on those
CPUs, which takes most of that placement noise away.
Usage: run_bridge_bench.py BUILD_DIR [RUNS] [CALLS] [--cpus LIST]
"""
import os
import statistics
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))
from harness import App, PageServer, XServer  # noqa: E402


def run(xserver, server, binary, page, calls, start_env):
    url = server.url(f"{page}?calls={calls}")
    app = App(xserver, url if start_env else None, binary=binary, args=() if start_env else (url,))
    try:
        report = server.wait_report(timeout=600)
    finally:
        app.close()
    if "error" in report:
        raise RuntimeError(f"{binary.name} {page}: {report['error']}")
    return report


def quartile(values):
    return statistics.quantiles(values, n=4)[0] if len(values) > 1 else values[0]


def main():
    args = sys.argv[1:]
    if "--cpus" in args:
        at = args.index("--cpus")
        os.sched_setaffinity(0, {int(cpu) for cpu in args[at + 1].split(",")})  # inherited by every child
        del args[at:at + 2]
    build = Path(args[0]).resolve()
    runs = int(args[1]) if len(args) > 1 else 3
    calls = int(args[2]) if len(args) > 2 else 1000
    xserver = XServer()
    server = PageServer(root=HERE)
    programs = {"floor": (build / "bench" / "bridge" / "bridge-floor", False),
                "shell": (build / "lomira-ai-testshell", True)}
    samples = {(name, transport): ([], [], []) for transport in ("scheme", "message") for name in programs}
    try:
        # Floor and shell take turns, so that a change in the machine's load
        # falls on both.
        for _ in range(runs):
            for page, transport in [("bench.html", "scheme"), ("bench-message.html", "message")]:
                for name, (binary, start_env) in programs.items():
                    r = run(xserver, server, binary, page, calls, start_env)
                    seq, conc, blobs = samples[(name, transport)]
                    seq += r["sequential"]
                    conc += r["concurrent"]
                    blobs += r["blobs"]
    finally:
        server.close()
        xserver.close()

    results = {key: (statistics.median(seq), statistics.median(conc), statistics.median(blobs) if blobs else None)
               for key, (seq, conc, blobs) in samples.items()}
    quartiles = {key: (quartile(seq), quartile(conc)) for key, (seq, conc, _) in samples.items()}
    print(f"{'transport':<10}{'program':<8}{'sequential us/call':>20}{'concurrent us/call':>20}{'16 MiB MiB/s':>14}"
          f"{'seq q1':>9}{'conc q1':>9}")
    for (name, transport), (seq, conc, blob) in results.items():
        blob_text = f"{blob:14.0f}" if blob is not None else f"{'-':>14}"
        q_seq, q_conc = quartiles[(name, transport)]
        print(f"{transport:<10}{name:<8}{seq:20.1f}{conc:20.1f}{blob_text}{q_seq:9.1f}{q_conc:9.1f}")
    for transport in ["scheme", "message"]:
        floor, shell = results[("floor", transport)], results[("shell", transport)]
        line = f"{transport}: shell/floor sequential {shell[0] / floor[0]:.2f}, concurrent {shell[1] / floor[1]:.2f}"
        if floor[2]:
            line += f", 16 MiB throughput shell/floor {shell[2] / floor[2]:.2f}"
        print(line)


if __name__ == "__main__":
    main()
