"""The page bridge end to end: injected globals, every way a command call can
take, the access decision for the calling page, decoding errors, the invoke
key, and channels. Pages come from tests/e2e/pages/bridge.

A call takes one of three ways, and the page must see the same on each: the
platform's first way (on Linux the frame message channel), the "ipc" scheme
(forced first in the test shell with LOMIRA_TEST_BRIDGE_WAY=scheme), and the
message interface after the scheme failed (the scheme forced first, and a
content-security policy that blocks it: the "-csp" pages). Tests of calls run
over each way with the same expectations."""
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from harness import SANITIZER, App, PageServer

SCRIPTS = Path(__file__).resolve().parents[2] / "src" / "bridge" / "scripts"
KEY_MISMATCH_LINE = "command request dropped: its invoke key does not match this launch's key"
READ_ONLY = {"writable": False, "enumerable": False, "configurable": False, "accessor": False}

# way: (environment of the app, suffix of the page's name, what test_way answers)
WAYS = {
    "default": ({}, "", "message"),
    "scheme": ({"LOMIRA_TEST_BRIDGE_WAY": "scheme"}, "", "scheme"),
    "message": ({"LOMIRA_TEST_BRIDGE_WAY": "scheme"}, "-csp", "message"),
}


@pytest.fixture(params=list(WAYS))
def way(request):
    return request.param


def way_page(way, name):
    """The page `name` ("protocol" for protocol.html) as loaded for `way`."""
    return f"{name}{WAYS[way][1]}.html"


def page_report(xserver, server, start_url, timeout=60, match=None, env=None):
    app = App(xserver, start_url, env=env)
    try:
        report = server.wait_report(timeout=timeout, match=match or (lambda r: "frame" not in r))
        assert "pageError" not in report, report["pageError"]
        return app, report
    except BaseException:
        app.close()
        raise


@pytest.mark.skipif(shutil.which("node") is None, reason="node is not installed")
def test_page_scripts_are_valid_javascript():
    for script in sorted(SCRIPTS.glob("*.js")):
        result = subprocess.run(["node", "--check", str(script)], capture_output=True, text=True)
        assert result.returncode == 0, f"{script.name}: {result.stderr}"


def test_globals_are_read_only_and_frames_have_no_bridge(xserver, server):
    other = f"http://localhost:{server.port}/bridge/frame.html"
    frames = []
    app, report = page_report(xserver, server, server.url(f"bridge/globals.html?other={other}"))
    try:
        while len(frames) < 2:
            frames.append(server.wait_report(timeout=20, match=lambda r: "frame" in r))
    finally:
        app.close()

    d = report["descriptors"]
    for name in ["isShell", "__SHELL_INTERNALS__", "ipc", "__SHELL_EVENT_PLUGIN_INTERNALS__",
                 "__internal_unstable_listeners_function_id__", "plugins.path"] + [
            "internals." + m for m in ["plugins", "postMessage", "metadata", "__SHELL_PATTERN__", "ipc",
                                       "convertFileSrc", "transformCallback", "unregisterCallback", "runCallback",
                                       "callbacks", "invoke"]]:
        assert d[name] is not None, name
        assert {k: d[name][k] for k in READ_ONLY} == READ_ONLY, name
    assert report["invokeUnchanged"] and report["isShell"] is True
    assert report["ipcFrozen"] and report["ipcMemberFrozen"] and report["callbacksIsMap"]
    assert report["pattern"] == {"value": {"pattern": "brownfield"}, "frozen": True}
    assert report["metadata"] == {"currentWindow": {"label": "main"}, "currentWebview": {"label": "main"}}
    assert report["path"] == {"sep": "/", "delimiter": ":"}
    assert report["convertFileSrc"] == "ipc://localhost/a%20b%2Fc asset://localhost/x"
    assert report["print"] and not report["hook"] and not report["channel"]
    # The key never shows: not in function texts, not to a page that replaced
    # fetch, Headers or JSON.stringify before calling.
    assert report["keyTextLeaks"] == 0 and report["keySeen"] == []
    # No payload: the body "{}" as application/json.
    assert report["echo"] == {"ok": True, "value": {"json": {}, "contentType": "application/json"}}
    assert report["version"] == {"ok": True, "value": "0.1.0"}

    # Neither a same-origin nor a cross-origin iframe gets any of it.
    by_origin = {f["frame"].split("/")[2].split(":")[0]: f for f in frames}
    assert set(by_origin) == {"127.0.0.1", "localhost"}
    for frame in frames:
        assert frame["globals"] == [] and frame["messageHandler"] is False, frame


def check_protocol(r):
    assert r["version"] == {"ok": True, "value": "0.1.0"}
    assert r["name"] == {"ok": True, "value": "lomira-ai"}
    assert r["shell_version"] == {"ok": True, "value": "2.10.3"}
    assert r["identifier"] == {"ok": True, "value": "org.lomira.ai.desktop"}
    assert r["bundle_type"] == {"ok": True, "value": "app"}
    refusals = {
        "plugin:window|set_title": "Command plugin:window|set_title not allowed by ACL",
        "plugin:tray|new": "plugin tray not found",
        "version": "Command version not found",
        "plugin:app|register_listener": "Command register_listener not found",
        "plugin:app|remove_listener": "Command remove_listener not found",
        "plugin:app|version|extra": "Command plugin:app|version|extra not allowed by ACL",
        "plugin:app": "Command plugin:app not allowed by ACL",
        "plugin:": "Command plugin: not allowed by ACL",
        "plugin:app|Version": "Command plugin:app|Version not allowed by ACL",
        "plugin:log|log": "Command plugin:log|log not allowed by ACL",
        "plugin:app|app_hide": "Command plugin:app|app_hide not allowed by ACL",
    }
    for cmd, text in refusals.items():
        assert r["refused " + cmd] == {"ok": False, "error": text}, cmd
    assert r["command 123"] == {"ok": False, "error": "Command 123 not found"}
    assert r["command undefined"] == {"ok": False, "error": "Command undefined not found"}
    assert r["command object"] == {"ok": True, "value": "0.1.0"}

    # Binary payloads arrive as bytes with the octet-stream content type, any
    # other as JSON.
    def binary(values):
        return {"bytes": values, "contentType": "application/octet-stream"}

    json_type = {"contentType": "application/json"}
    assert r["echo none"]["value"] == {"json": {}, **json_type}
    assert r["echo ArrayBuffer"]["value"] == binary([1, 2, 255])
    assert r["echo Uint8Array"]["value"] == binary([3, 4])
    assert r["echo Uint16Array"]["value"] == binary([1, 2])
    assert r["echo DataView"]["value"] == binary([8, 7])
    assert r["echo Array"]["value"] == binary([5, 6, 7])
    assert r["echo fields"]["value"] == {"json": {
        "map": {"a": 1, "b": [2]}, "bytes": [1, 2], "buffer": [7], "custom": {"converted": True},
        "text": "ünïcødé \u2028 ' \" \\"}, **json_type}
    assert r["echo header"]["value"]["xTest"] == "hello"
    assert r["echo Headers"]["value"]["xTest"] == "from Headers"
    # The shell's own content type wins over the caller's.
    assert r["echo header content type"]["value"]["contentType"] == "application/json"
    # A payload the shell cannot decode is refused with the parser's text.
    assert r["lone surrogate"] == {"ok": False, "error": (
        "parse error at line 1, column 16: syntax error while parsing value - invalid string: surrogate "
        "U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '\"\\ud800\"'")}

    # Large values arrive whole, answers of bytes as an ArrayBuffer.
    size = 5 * 1024 * 1024
    assert r["small bytes answer"] == {"ok": True, "value": {"form": "ArrayBuffer", "size": 3, "whole": True}}
    assert r["large bytes answer"] == {"ok": True, "value": {"form": "ArrayBuffer", "size": size, "whole": True}}
    assert r["large JSON answer"] == {"ok": True, "value": {"form": "string", "size": size - 2, "whole": True}}
    assert r["large bytes payload"] == {"ok": True, "value": {"size": size, "sum": r["large bytes payload sum"]}}
    assert r["large JSON payload"] == {"ok": True, "value": {"size": size}}
    assert r["long text outside the basic plane"] == {"ok": True, "value": True}
    assert r["long text outside the basic plane, shifted"] == {"ok": True, "value": True}

    assert r["fetch without header"] == {"ok": False, "error": "missing channel id header"}
    assert r["fetch non-numeric"] == {"ok": False, "error": "missing channel id header"}
    assert r["fetch unknown"] == {"ok": False, "error": "data not found"}

    def bad_channel(value):
        return {"ok": False, "error": f"invalid channel value `{value}`, expected a string in the `__CHANNEL__:ID` format"}
    assert r['channel "__CHANNEL__:"'] == bad_channel("__CHANNEL__:")
    assert r['channel "__CHANNEL__:-5"'] == bad_channel("__CHANNEL__:-5")
    assert r['channel "__CHANNEL__:4294967296"'] == bad_channel("__CHANNEL__:4294967296")
    assert r['channel "channel"'] == bad_channel("channel")
    assert r["channel 5"] == {"ok": False, "error": "invalid args `channel` for command `test_channel_stream`: "
                                                  "invalid type: integer `5`, expected a string"}
    assert r["concurrent"] is True
    assert r["one task, every payload"] == [True] * 8


def test_commands_answer_the_same_over_every_way(xserver, server, way):
    env, _, came = WAYS[way]
    app, report = page_report(xserver, server, server.url("bridge/" + way_page(way, "protocol")), env=env)
    app.close()
    assert report["way"] == {"ok": True, "value": came}
    check_protocol(report)
    fallbacks = [w for w in report["warnings"] if "custom-protocol channel failed" in w]
    if way == "message":
        # One warning, at the first call; every later call went straight to
        # the message interface.
        assert len(fallbacks) == 1
    else:
        assert report["warnings"] == []


def test_the_message_channel_comes_first_whatever_the_page_policy(xserver, server):
    # By default a page whose policy blocks the scheme never tries it.
    app, report = page_report(xserver, server, server.url("bridge/protocol-csp.html"))
    app.close()
    assert report["way"] == {"ok": True, "value": "message"}
    check_protocol(report)
    assert report["warnings"] == []


def test_a_hostile_page_never_sees_the_invoke_key(xserver, server, way):
    """Before its first call the page wraps every built-in the bridge could use
    and plants getters and setters on Object.prototype (every fetch option,
    Symbol.iterator, the header names) and Array.prototype; none of them is
    ever handed the key, and every call still gets its answer."""
    env, _, came = WAYS[way]
    app, r = page_report(xserver, server, server.url("bridge/" + way_page(way, "hostile")), env=env)
    app.close()
    # The traps work: a request of the page's own with a key-shaped text is
    # seen through the fetch options, the record's iterator and Headers' pairs.
    for trap in ["Object.prototype.cache get", "Object.prototype[Symbol.iterator] get",
                 "Array.prototype[Symbol.iterator]"]:
        assert trap in r["canary"], (trap, r["canary"])
    assert r["findings"] == []
    calls = r["results"]
    assert "pageError" not in calls, calls["pageError"]
    assert calls["way"] == {"ok": True, "value": came}
    assert calls["version"] == {"ok": True, "value": "0.1.0"}
    assert calls["echo"]["value"]["json"] == {"text": "plain"}
    for form in ["object", "Headers", "pairs"]:
        assert calls["headers " + form]["value"]["xTest"] == form, form
    assert calls["refused"] == {"ok": False, "error": "Command plugin:window|set_title not allowed by ACL"}
    assert calls["bytes"]["value"] == {"bytes": [1, 2, 3], "contentType": "application/octet-stream"}
    assert calls["bytes answer"] == {"ok": True, "value": 3}
    assert calls["concurrent"] == 5


def test_decoding_errors_and_a_wrong_invoke_key(xserver, server):
    app, r = page_report(xserver, server, server.url("bridge/decoding.html"))
    try:
        app.proc.terminate()
        app.wait(timeout=10)
    finally:
        app.close()

    def error(text):
        return {"status": 500, "type": "text/plain", "shellResponse": None, "body": text}
    assert r["missing key and callback"] == error("missing Shell-Invoke-Key header")
    assert r["missing callback"] == error("missing Shell-Callback header")
    assert r["callback not a number"] == error("Shell callback header value must be a numeric string")
    assert r["callback too large"] == error("Shell callback header value must be a numeric string")
    assert r["callback with plus"] == error("missing Shell-Error header")
    assert r["missing error"] == error("missing Shell-Error header")
    assert r["error negative"] == error("Shell error header value must be a numeric string")
    assert r["callback not ascii"] == error("Shell callback header value must be a string")
    assert r["key not ascii"] == error("Shell invoke key header value must be a string")
    assert r["text/plain"] == error("content type text/plain is not implemented")
    assert r["unknown content type"] == error("unknown content type")
    assert r["broken json"]["status"] == 500 and "parse error" in r["broken json"]["body"]
    assert r["content type ignored when not ascii, then missing error"] == error("missing Shell-Error header")
    assert r["options"] == {"status": 200, "type": None, "shellResponse": None, "body": ""}
    assert r["get"] == {"status": 405, "type": "text/plain", "shellResponse": None,
                        "body": "only POST and OPTIONS are allowed"}
    assert r["put"]["status"] == 405

    # Wrong keys get no answer at all, on either transport.
    assert r["wrong key"]["failed"] in ("TimeoutError", "AbortError")
    assert r["messageAnswered"] is False
    errors = r["consoleErrors"]
    assert len(errors) == 4, errors
    assert "parse error" in errors[0]
    assert errors[1] == "invalid type: integer `5`, expected a string"
    assert errors[2] == "invalid value: integer `-1`, expected u32"
    assert errors[3] == "missing field `__SHELL_INVOKE_KEY__`"
    assert r["after"] == {"ok": True, "value": "0.1.0"}
    # One line per dropped request, never with a key in it.
    mismatch = [line for line in app.stderr.splitlines() if "invoke key" in line]
    assert mismatch == [KEY_MISMATCH_LINE] * 2


def report_of_a_living_app(xserver, server, page):
    """The report of the bridge page `page`, once the app is seen still running."""
    app, r = page_report(xserver, server, server.url("bridge/" + page))
    try:
        assert app.proc.poll() is None
    finally:
        app.close()
    return r


def test_deeply_nested_values_are_refused_and_the_app_lives_on(xserver, server):
    r = report_of_a_living_app(xserver, server, "deep.html")

    def refused(result):
        return (result["ok"] is False and result["error"].startswith("parse error at line 1, column ")
                and result["error"].endswith(": nesting deeper than 128 levels"))
    assert r["emitAtLimit"] == {"ok": True, "value": None}
    assert refused(r["emitPastLimit"]), r["emitPastLimit"]
    assert refused(r["emitDeep"]), r["emitDeep"]
    assert r["wrongType"] == {"ok": False, "error": "invalid args `event` for command `listen`: "
                                                     "invalid type: sequence, expected a string"}
    assert refused(r["wrongTypeDeep"]), r["wrongTypeDeep"]
    # The message handler reports the same refusal on the console (its envelope is one more level).
    assert len(r["consoleErrors"]) == 1, r["consoleErrors"]
    assert r["consoleErrors"][0].endswith(": nesting deeper than 129 levels"), r["consoleErrors"]
    assert r["after"] == {"ok": True, "value": "0.1.0"}


def test_answers_of_a_document_left_mid_call_never_reach_the_next(xserver, server):
    r = report_of_a_living_app(xserver, server, "leave-mid-call.html")
    assert r == {"warnings": [], "first": "0.1.0", "after": "0.1.0"}


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


@pytest.mark.skipif(SANITIZER is not None, reason="a sanitizer's allocator keeps freed blocks for itself")
def test_memory_taken_by_large_values_goes_back_once_the_bridge_is_quiet(xserver, server):
    # 150 JSON payloads of 1 MiB and 8 byte payloads of 16 MiB at once: the
    # shell keeps such blocks for the next call while large values keep coming,
    # and hands them back a moment after they stop, though small calls go on.
    app, r = page_report(xserver, server, server.url("bridge/large-burst.html"))
    try:
        assert r == {"phase": "before"}
        before = resident_kib(app.proc.pid)
        r = server.wait_report(timeout=120)
        assert r == {"phase": "after", "sizes": [1048576] * 150 + [16 * 1048576] * 8}, r
        time.sleep(4)
        after = resident_kib(app.proc.pid)
    finally:
        app.close()
    assert after <= before * 1.1, (before, after)


@pytest.mark.parametrize("origin", ["host", "port"])
def test_a_page_of_another_origin_is_refused(xserver, server, way, origin):
    page = way_page(way, "remote")
    if origin == "host":
        other, target = None, f"http://localhost:{server.port}/bridge/{page}"
    else:
        other = PageServer()
        target = other.url(f"bridge/{page}")
    try:
        reports = other or server
        app = App(xserver, server.url(f"bridge/goto.html#{target}"), env=WAYS[way][0])
        try:
            r = reports.wait_report(timeout=30)
        finally:
            app.close()
    finally:
        if other:
            other.close()
    assert "pageError" not in r, r
    assert r["page"] == target and r["isShell"]
    assert r["version"] == {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}
    # Application commands and the channel fetch are not subject to the decision.
    assert r["echo"]["ok"] is True
    assert r["fetch"] == {"ok": False, "error": "data not found"}


def test_channel_values_arrive_whole_and_in_order(xserver, server, way):
    app, r = page_report(xserver, server, server.url("bridge/" + way_page(way, "channels")), timeout=120,
                         env=WAYS[way][0])
    app.close()
    for thread in ["main", "worker"]:
        s = r[thread]
        assert s["answer"] == {"ok": True, "value": 8} and s["complete"] and s["end"] == 8, s
        for v in s["values"]:
            assert v["whole"], (thread, v)
            inline = v["size"] < (8192 if v["kind"] == "json" else 1024)
            if thread == "main":
                # Sent from the main thread, every script is handed to the page
                # before the end message: inline values arrive before it, parked
                # ones only after their fetch.
                assert v["beforeEnd"] == inline, (thread, v)
            if v["kind"] == "bytes":
                assert v["form"] == "ArrayBuffer", (thread, v)
    assert r["queueEmpty"] == {"ok": False, "error": "data not found"}


def test_a_page_of_another_origin_is_refused_while_it_leaves_for_the_app(xserver, server, way):
    """A page of another origin calls every millisecond, and from every handler
    that runs while it is left, as it navigates to the app's own page: the calls
    its document makes are judged by its own origin to the end, even once the
    frame's address is already the app's."""
    page = way_page(way, "race")
    service = server.url(f"bridge/{page}")
    target = f"http://localhost:{server.port}/bridge/{page}?next={service}"
    app = App(xserver, server.url(f"bridge/goto.html#{target}"), env=WAYS[way][0])
    races = []
    try:
        while True:
            r = server.wait_report(timeout=30)
            if "arrived" in r:
                break
            races.append(r)
    finally:
        app.close()
    assert r["arrived"] == service
    leaving = [r["result"]["calls"] for r in races if r["race"] == "leaving"]
    assert leaving and leaving[0] > 20, races
    # On the scheme way the navigation cancels requests under way: those
    # calls go on over the message interface, and are judged the same.
    fallbacks = [r for r in races if r["race"] == "fallback"]
    if way == "scheme":
        assert fallbacks, races
    answered = [r for r in races if r["race"] not in ("leaving", "fallback")]
    assert answered, races
    admitted = [r for r in answered if r["result"] != {"ok": False,
                                                       "error": "Command plugin:app|version not allowed by ACL"}]
    assert admitted == [], (len(answered), admitted[:5])


def test_no_bridge_function_is_reachable_through_caller(xserver, server, way):
    """Every trap the bridge can trigger on a value the page supplies walks
    Function.prototype.caller upwards and calls whatever it reaches: nothing of
    the bridge is reachable, the key is never found, and every call still gets
    its answer."""
    env, _, came = WAYS[way]
    app, r = page_report(xserver, server, server.url("bridge/" + way_page(way, "caller")), env=env)
    app.close()
    # The traps ran: the bridge did read what the page supplied.
    for trap in ["options.headers", "Proxy ownKeys", "toJSON", "message.cmd", "__SHELL_TO_IPC_KEY__",
                 "array element", "toString"]:
        assert r["traps"].get(trap), (trap, r["traps"])
    assert r["findings"] == [] and r["reached"] == [], (r["findings"], r["reached"][:5])
    calls = r["results"]
    assert calls["way"] == {"ok": True, "value": came}
    assert calls["options"]["value"]["json"] == {"x": 1}, calls["options"]
    assert calls["proxy"]["value"]["json"] == {"a": 1}, calls["proxy"]
    assert calls["toJSON"]["value"]["json"] == {"j": 1}, calls["toJSON"]
    assert calls["toIpc"]["value"]["json"] == {"v": {"i": 1}}, calls["toIpc"]
    assert calls["array"]["value"]["bytes"] == [1, 2, 3], calls["array"]
    assert calls["coercedCommand"]["value"]["json"] == {}, calls["coercedCommand"]
    assert calls["coercedOptions"]["ok"], calls["coercedOptions"]
    assert calls["posted"]["value"]["json"] == {"a": 1}, calls["posted"]


def test_what_a_page_wrote_comes_back_with_its_keys_in_order(xserver, server, way):
    """{z, a: {y, b}, m: [{q, c}]} emitted by the page reaches its listener, and
    comes back from the echo, as written: compared as the raw texts the page
    got, small and large (the fast JSON reader's) alike."""
    env, suffix, expected_way = WAYS[way]
    app, r = page_report(xserver, server, server.url(f"bridge/order{suffix}.html"), env=env)
    app.close()
    assert r["way"] == expected_way
    small, large = r["written"]
    assert small == '{"z":1,"a":{"y":2,"b":3},"m":[{"q":1,"c":2}]}'
    assert r["heard"] == [small, small, large, large]
    assert r["echoed"] == [small, large]
