#!/usr/bin/env python3
"""Serves tests/macos/on_mac/pages/ on 127.0.0.1 for the checks by hand on a
Mac (README.md, "macOS"); with --status, answers every request with that
status instead (a server error for the failure page).

Usage: python3 tests/macos/on_mac/serve_pages.py [--status 503] [port]   (default 8000)
"""
import argparse
import functools
import http.server
import pathlib

parser = argparse.ArgumentParser()
parser.add_argument("port", nargs="?", type=int, default=8000)
parser.add_argument("--status", type=int)
args = parser.parse_args()
pages = pathlib.Path(__file__).resolve().parent / "pages"


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if args.status:
            self.send_error(args.status)
        else:
            super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), functools.partial(Handler, directory=str(pages)))
print(f"serving {pages} at http://127.0.0.1:{args.port}/" + (f" (every answer {args.status})" if args.status else ""))
server.serve_forever()
