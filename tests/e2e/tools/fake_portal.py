#!/usr/bin/env python3
"""A stand-in for the freedesktop desktop portal on a private session bus: owns
org.freedesktop.portal.Desktop and answers org.freedesktop.portal.Settings for
org.freedesktop.appearance color-scheme, org.freedesktop.portal.NetworkMonitor
(which GLib's network monitor reads when GTK_USE_PORTAL=1 and
GIO_USE_NETWORK_MONITOR=portal) and org.freedesktop.portal.ProxyResolver
(which GLib then asks too; it answers "no proxy"). Prints "ready" once it owns the name. Lines
on standard input: "set N" changes the colour scheme and emits SettingChanged;
"network up" / "network down" change the network and emit "changed". End of
input ends it.

usage: fake_portal.py [COLOR_SCHEME [up|down]]"""
import sys
import threading

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
    <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="v" direction="out"/></method>
    <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="v" direction="out"/></method>
    <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
</node>"""
NETWORK_INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetAvailable"><arg type="b" direction="out"/></method>
    <method name="GetMetered"><arg type="b" direction="out"/></method>
    <method name="GetConnectivity"><arg type="u" direction="out"/></method>
    <method name="GetStatus"><arg type="a{sv}" direction="out"/></method>
    <method name="CanReach"><arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="b" direction="out"/></method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>"""
PROXY_INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup"><arg type="s" direction="in"/><arg type="as" direction="out"/></method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>"""
PATH = "/org/freedesktop/portal/desktop"
NS, KEY = "org.freedesktop.appearance", "color-scheme"

value = int(sys.argv[1]) if len(sys.argv) > 1 else 0
network_up = (sys.argv[2] if len(sys.argv) > 2 else "up") == "up"
loop = GLib.MainLoop()
connection = None


def on_call(conn, sender, path, interface, method, params, invocation):
    ns, key = (params.unpack() + ("", ""))[:2] if method != "ReadAll" else ("", "")
    if method == "ReadAll":
        invocation.return_value(GLib.Variant("(a{sa{sv}})", ({NS: {KEY: GLib.Variant("u", value)}},)))
    elif (ns, key) != (NS, KEY):
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")
    elif method == "ReadOne":
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("u", value),)))
    else:  # Read wraps the value once more
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", value)),)))


def on_property(conn, sender, path, interface, name):
    return GLib.Variant("u", 2 if interface.endswith("Settings") else 3)


def on_network_call(conn, sender, path, interface, method, params, invocation):
    connectivity = 4 if network_up else 1  # full, or local only
    if method == "GetStatus":
        invocation.return_value(GLib.Variant("(a{sv})", ({"available": GLib.Variant("b", network_up),
                                                          "metered": GLib.Variant("b", False),
                                                          "connectivity": GLib.Variant("u", connectivity)},)))
    elif method == "GetConnectivity":
        invocation.return_value(GLib.Variant("(u)", (connectivity,)))
    elif method == "GetMetered":
        invocation.return_value(GLib.Variant("(b)", (False,)))
    else:
        invocation.return_value(GLib.Variant("(b)", (network_up,)))


def on_bus(conn, name):
    global connection
    connection = conn
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    conn.register_object(PATH, node.interfaces[0], on_call, on_property, None)
    network = Gio.DBusNodeInfo.new_for_xml(NETWORK_INTERFACE)
    conn.register_object(PATH, network.interfaces[0], on_network_call, on_property, None)
    # GLib asks the portal for proxies too once it uses portals: none.
    proxy = Gio.DBusNodeInfo.new_for_xml(PROXY_INTERFACE)
    conn.register_object(PATH, proxy.interfaces[0],
                         lambda c, s, p, i, m, params, invocation: invocation.return_value(
                             GLib.Variant("(as)", (["direct://"],))), on_property, None)


def on_name(conn, name):
    print("ready", flush=True)


def set_value(new):
    global value
    value = new
    connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", (NS, KEY, GLib.Variant("u", value))))
    connection.flush_sync(None)
    print("set", value, flush=True)
    return False


def set_network(up):
    global network_up
    network_up = up
    connection.emit_signal(None, PATH, "org.freedesktop.portal.NetworkMonitor", "changed", None)
    connection.flush_sync(None)
    print("network", "up" if up else "down", flush=True)
    return False


def read_commands():
    for line in sys.stdin:
        parts = line.split()
        if parts[:1] == ["set"]:
            GLib.idle_add(set_value, int(parts[1]))
        elif parts[:1] == ["network"]:
            GLib.idle_add(set_network, parts[1] == "up")
    GLib.idle_add(loop.quit)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE, on_bus,
                 on_name, lambda *a: loop.quit())
threading.Thread(target=read_commands, daemon=True).start()
loop.run()
