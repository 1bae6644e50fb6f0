#!/usr/bin/env python3
"""The include graph between the folders of src/ reads one way.

Reads every #include "..." (and #import "...") of src/ and checks that:
  - no two folders include each other, directly or through others (each
    folder is its first component under src/, but the backends,
    platform/gtk and platform/macos, are folders of their own; main.cpp and
    lib.cpp are the top);
  - no backend includes build_variant/: the test shell hands its hooks to
    the backend in PlatformSetup, so a backend never knows which binary it
    is in;
  - no toolkit header is included outside its backend.
Prints each fault with the files that make it and exits 1 when there is one.
"""
import collections
import re
import sys
from pathlib import Path

SRC = Path(__file__).resolve().parents[2] / "src"
LOCAL = re.compile(r'^\s*#\s*(?:include|import)\s+"([^"]+)"', re.M)
SYSTEM = re.compile(r'^\s*#\s*(?:include|import)\s+<([^>]+)>', re.M)
BACKENDS = ("platform/gtk", "platform/macos")
TOOLKITS = {
    "platform/gtk": ("gtk/", "gdk/", "gdk-pixbuf/", "gio/", "glib", "webkit2/", "JavaScriptCore/", "libsoup/",
                     "jsc/"),
    "platform/macos": ("AppKit/", "WebKit/", "Cocoa/", "Foundation/", "CoreGraphics/", "Network/",
                       "objc/", "QuartzCore/"),
}
SOURCES = (".h", ".c", ".cpp", ".mm")


def folder(relative):
    text = relative.as_posix()
    for backend in BACKENDS:
        if text.startswith(backend + "/"):
            return backend
    return relative.parts[0] if len(relative.parts) > 1 else "(top)"


def graph():
    """folder -> folder -> [(including file, included path)]"""
    edges = collections.defaultdict(lambda: collections.defaultdict(list))
    faults = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in SOURCES:
            continue
        relative = path.relative_to(SRC)
        source = folder(relative)
        text = path.read_text(errors="replace")
        for included in LOCAL.findall(text):
            if not (SRC / included).is_file():
                continue  # a header beside the file or outside src/ (generated, third-party)
            target = folder(Path(included))
            if source in BACKENDS and target == "build_variant":
                faults.append(f"{relative} includes {included}: a backend must not know which binary it is in")
            if target != source:
                edges[source][target].append((relative.as_posix(), included))
        for header in SYSTEM.findall(text):
            for backend, prefixes in TOOLKITS.items():
                if source != backend and header.startswith(prefixes):
                    faults.append(f"{relative} includes <{header}>, a toolkit header of {backend}")
    return edges, faults


def cycles(edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for successor in edges.get(node, {}):
            if successor not in index:
                visit(successor)
                low[node] = min(low[node], low[successor])
            elif successor in on_stack:
                low[node] = min(low[node], index[successor])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    nodes = set(edges) | {t for targets in edges.values() for t in targets}
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return groups


def main():
    edges, faults = graph()
    for group in cycles(edges):
        lines = [f"folders that include each other: {', '.join(group)}"]
        for source in group:
            for target in group:
                for file, included in edges[source].get(target, [])[:3]:
                    lines.append(f"  {source} -> {target}: {file} includes {included}")
        faults.append("\n".join(lines))
    for fault in faults:
        print(fault)
    if not faults:
        order = sorted(edges, key=lambda f: len(edges[f]))
        print("the include graph between src/ folders reads one way:")
        for source in order:
            print(f"  {source} -> {', '.join(sorted(edges[source]))}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
