# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
"""The demo's grid as a screen reader meets it over AT-SPI.

Runs on a private session bus (test_accessibility_atspi.sh starts it) and an X
server. Switches the screen reader flag on as a screen reader does, starts the
demo, finds its grid in the registry, reads a button cell's name, role and
action, presses it, and reads the status line the program writes its click
events to. Exit status 77 (a skip) where the accessibility bus or the registry
does not answer; every wait has a deadline.
"""

import os
import subprocess
import sys
import time

SKIP = 77

# The cell pressed: its column shows each row's text as the caption, so the
# name tells the row, and the status line the column and the row of the click.
COL, ROW = 3, 2
CAPTION = "鈴木"
CLICKED = "OnGridBtnClick(3, 2) セル: 鈴木"

CALL_TIMEOUT_MS = 10000
APP_DEADLINE_S = 30.0
CHANGE_DEADLINE_S = 10.0


def skip(why):
    print(f"SKIP: {why}", flush=True)
    sys.exit(SKIP)


def fail(why):
    print(f"FAIL: {why}", flush=True)
    sys.exit(1)


def switch_screen_reader_on():
    """Starts the accessibility bus and the registry through the session bus
    and sets the flag a screen reader sets; skips where either does not answer."""
    from gi.repository import Gio, GLib

    try:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                  None, GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE,
                                  CALL_TIMEOUT_MS, None)
        address = reply.unpack()[0]
    except GLib.Error as e:
        skip(f"the accessibility bus does not start (at-spi2-core): {e.message}")
    try:
        a11y = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        a11y.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                       "org.freedesktop.DBus.Properties", "Get",
                       GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "ChildCount")),
                       None, Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
    except GLib.Error as e:
        skip(f"the accessibility registry does not answer on {address}: {e.message}")
    try:
        session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          "Set",
                          GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled",
                                                 GLib.Variant("b", True))), None,
                          Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
    except GLib.Error as e:
        skip(f"the screen reader flag cannot be set: {e.message}")


def wait_for(demo, what, deadline_s, probe):
    """Polls probe() until it returns something other than None; what names
    the thing waited for (a function, where it tells what was last seen)."""
    from gi.repository import GLib

    end = time.monotonic() + deadline_s
    last_error = None
    while True:
        if demo.poll() is not None:
            fail(f"combogrid-demo ended with status {demo.returncode} while waiting for "
                 f"{what() if callable(what) else what}")
        try:
            found = probe()
            if found is not None:
                return found
        except GLib.Error as e:  # the application may be half registered
            last_error = e.message
        if time.monotonic() > end:
            fail(f"no {what() if callable(what) else what} within {deadline_s:.0f} s" +
                 (f" (last error: {last_error})" if last_error else ""))
        time.sleep(0.1)


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def find_app(desktop, name):
    for app in children(desktop):
        if app is not None and app.name == name:
            return app
    return None


def find_role(root, role):
    """Breadth first, without going into tables (a grid has a child per cell)."""
    import pyatspi

    queue = [root]
    while queue:
        node = queue.pop(0)
        if node is None:
            continue
        if node.getRole() == role:
            return node
        if node.getRole() != pyatspi.ROLE_TABLE:
            queue.extend(children(node))
    return None


def fresh_name(accessible):
    # Names may be cached on this side; a screen reader refreshes on events.
    accessible.clearCache()
    return accessible.name


def check(demo):
    import pyatspi
    from gi.repository import Atspi

    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(demo, "combogrid-demo in the registry", APP_DEADLINE_S,
                   lambda: find_app(desktop, "combogrid-demo"))
    table = wait_for(demo, "table in combogrid-demo", APP_DEADLINE_S,
                     lambda: find_role(app, pyatspi.ROLE_TABLE))
    status = wait_for(demo, "status line in combogrid-demo", APP_DEADLINE_S,
                      lambda: find_role(app, pyatspi.ROLE_LABEL))
    before = fresh_name(status)

    cells = table.queryTable()
    if (cells.nRows, cells.nColumns) != (12, 8):
        fail(f"the grid is {cells.nRows} rows by {cells.nColumns} columns, not 12 by 8")
    cell = cells.getAccessibleAt(ROW, COL)
    role, name = cell.getRoleName(), cell.name
    print(f"cell ({COL}, {ROW}): {role} {name!r}", flush=True)
    if cell.getRole() != pyatspi.ROLE_PUSH_BUTTON or name != CAPTION:
        fail(f"cell ({COL}, {ROW}) reads as {role} {name!r}, not push button {CAPTION!r}")
    # Qt's bridge answers GetColumnHeader from the cell in row 0, which here
    # is the heading itself; the heading reaches a reader as the description.
    heading = cells.getColumnDescription(COL)
    if heading != "名前":
        fail(f"column {COL} is described as {heading!r}, not '名前'")

    action = cell.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if names != ["Press"]:
        fail(f"the button cell offers the actions {names}, not ['Press']")
    if before == CLICKED:
        fail(f"the status line reads {before!r} before the press")
    print(f"pressing with {names[0]!r}; status line: {before!r}", flush=True)
    if not action.doAction(0):
        fail(f"the action {names[0]!r} reports failure")

    # Raised and shown by the time the call returns; the wait is for a slow bus.
    seen = [before]

    def clicked():
        seen.append(fresh_name(status))
        return True if seen[-1] == CLICKED else None

    wait_for(demo, lambda: f"status line {CLICKED!r} (it reads {seen[-1]!r})", CHANGE_DEADLINE_S,
             clicked)
    print(f"status line: {CLICKED!r}", flush=True)


def main():
    if len(sys.argv) != 2:
        print("usage: test_accessibility_atspi.py COMBOGRID_DEMO", file=sys.stderr)
        return 2
    switch_screen_reader_on()
    env = dict(os.environ)
    # The real path: the program learns from the bus that a screen reader runs.
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    demo = subprocess.Popen([sys.argv[1]], env=env)
    try:
        check(demo)
    finally:
        demo.terminate()
        try:
            demo.wait(timeout=10)
        except subprocess.TimeoutExpired:
            demo.kill()
            demo.wait(timeout=10)
    print("PASS", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
