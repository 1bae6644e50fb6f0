#!/usr/bin/env python3
"""Where the time of a small call made after the last one goes: processor time
and minor page faults per call of each thread, by process and thread name, for
the floor program's user messages answered by their reply (the transport of
the shell's frame message channel) and the test shell's default way, in
alternating launches.

Each launch makes CALLS calls one after another (sequential.html). The kernel's
counts for every thread of the UI process and its web process are read after
the first 1,000 calls (the warm-up) and at the end, so nothing is attached to
the processes while they run. Figures are medians over the launches.
Usage: run_call_cpu.py BUILD_DIR [RUNS] [CALLS]
"""
import collections
import os
import statistics
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parents[1] / "tests" / "e2e"))
from harness import App, PageServer, XServer, alternating  # noqa: E402


def processes(ui_pid):
    """The UI process and its web process, by role."""
    found = {ui_pid: "ui"}
    children = subprocess.run(["pgrep", "-P", str(ui_pid)], capture_output=True, text=True).stdout.split()
    for child in children:
        try:
            if "WebKitWebProcess" in Path(f"/proc/{child}/cmdline").read_text():
                found[int(child)] = "web"
        except OSError:
            pass
    return found


def counts(ui_pid):
    """{(role, thread id): (thread name, run time in ns, minor faults)}."""
    out = {}
    for pid, role in processes(ui_pid).items():
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in threads:
            task = f"/proc/{pid}/task/{tid}"
            try:
                run_ns = int(Path(f"{task}/schedstat").read_text().split()[0])
                name = Path(f"{task}/comm").read_text().strip()
                minflt = int(Path(f"{task}/stat").read_text().rsplit(")", 1)[1].split()[7])
            except (OSError, IndexError, ValueError):
                continue
            out[(role, tid)] = (name, run_ns, minflt)
    return out


def main():
    build = Path(sys.argv[1]).resolve()
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    calls = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    calls = -(-calls // 1000) * 1000  # the page makes whole blocks of 1,000
    if calls < 2000:
        sys.exit("CALLS must be at least 2000: the first 1,000 are the warm-up")
    programs = {
        "floor user msg": (build / "bench" / "bridge" / "bridge-floor", False),
        "shell default": (build / "lomira-ai-testshell", True),
    }
    wall = collections.defaultdict(list)
    cpu = collections.defaultdict(lambda: collections.defaultdict(list))
    faults = collections.defaultdict(lambda: collections.defaultdict(list))
    xserver = XServer()
    server = PageServer(root=HERE)
    try:
        for run, name in alternating(programs, runs):
            binary, start_env = programs[name]
            url = server.url(f"sequential.html?calls={calls}")
            app = App(xserver, url if start_env else None, binary=binary, args=() if start_env else (url,))
            try:
                server.wait_report(timeout=120)
                before = counts(app.proc.pid)
                report = server.wait_report(timeout=900)
                after = counts(app.proc.pid)
            finally:
                app.close()
            measured = calls - 1000
            wall[name].append(statistics.median(report["blocks"][1:]))
            per_cpu, per_fault = collections.Counter(), collections.Counter()
            for key, (thread, run_ns, minflt) in after.items():
                if key in before:
                    group = f"{key[0]}: {thread}"
                    per_cpu[group] += (run_ns - before[key][1]) / measured / 1000
                    per_fault[group] += (minflt - before[key][2]) / measured
            for group in per_cpu:
                cpu[name][group].append(per_cpu[group])
                faults[name][group].append(per_fault[group])
            print(f"run {run + 1}/{runs}: {name} done", file=sys.stderr)
    finally:
        server.close()
        xserver.close()

    print(f"{runs} runs x {calls} calls one after another (the first 1,000 not counted)")
    for name in programs:
        print()
        print(f"{name}: {statistics.median(wall[name]):.1f} us per call")
        print(f"  {'thread':<30}{'cpu us/call':>12}{'faults/call':>13}")
        groups = sorted(cpu[name], key=lambda g: -statistics.median(cpu[name][g]))
        for group in groups:
            used = statistics.median(cpu[name][group])
            if used >= 0.5:
                print(f"  {group:<30}{used:12.1f}{statistics.median(faults[name][group]):13.2f}")


if __name__ == "__main__":
    main()
