# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
"""The table window as a screen reader meets it while the user moves with the
arrow keys.

Runs as test_accessibility_atspi.py does (a private session bus, an X server,
the screen reader flag set as a screen reader sets it). Gives two columns a
heading through the heading dialog and some cells a text, all by keys sent
through the X server; then moves with the arrows and reads every focus event:
one per move, from the in-place editor, a child of the table, named by and
holding the cell's text (nothing for an empty cell), described by its column's heading and
its row and labelled by the heading cell. Also reads the window's role, the
table's name and a column's header object. Exit status 77 (a skip) where
the accessibility bus or the registry does not answer; every wait has a
deadline.
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_accessibility_atspi import (APP_DEADLINE_S, CALL_TIMEOUT_MS, fail, find_app,  # noqa: E402
                                      find_role, switch_screen_reader_on, wait_for)

TITLE = "テーブル作成"
HEADINGS = ["Name", "City"]
EVENT_DEADLINE_S = 10.0


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=30)


def pump(program, what, deadline_s, probe):
    """Runs the main loop (which delivers the bridge's events) until probe()
    returns something other than None."""
    from gi.repository import GLib

    context = GLib.MainContext.default()
    end = time.monotonic() + deadline_s
    while True:
        while context.iteration(False):
            pass
        found = probe()
        if found is not None:
            return found
        if program.poll() is not None:
            fail(f"create-table ended with status {program.returncode} while waiting for "
                 f"{what() if callable(what) else what}")
        if time.monotonic() > end:
            fail(f"no {what() if callable(what) else what} within {deadline_s:.0f} s")
        time.sleep(0.02)


def visible_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "create-table"],
                           capture_output=True, text=True, timeout=30)
    return found.stdout.split()


def window_with(app, role_name):
    """The program's active window, as it has them now, when its role names
    role_name."""
    import pyatspi

    app.clearCache()
    for i in range(app.childCount):
        w = app.getChildAtIndex(i)
        if w is not None and role_name in w.getRoleName():
            w.clearCache()
            if w.getState().contains(pyatspi.STATE_ACTIVE):
                return w
    return None


def check(program):
    import pyatspi
    from gi.repository import Atspi

    Atspi.set_timeout(CALL_TIMEOUT_MS, CALL_TIMEOUT_MS)
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(program, "create-table in the registry", APP_DEADLINE_S,
                   lambda: find_app(desktop, "create-table"))
    frame = wait_for(program, "a frame in create-table", APP_DEADLINE_S,
                     lambda: find_role(app, pyatspi.ROLE_FRAME))
    table = wait_for(program, "table in create-table", APP_DEADLINE_S,
                     lambda: find_role(app, pyatspi.ROLE_TABLE))
    if not table.name:
        fail("the table has no name")
    print(f"table: {table.name!r}", flush=True)
    cells = table.queryTable()

    events = []

    def on_focus(event):
        if event.detail1 != 1:
            return
        source = event.source
        parent = source.parent
        labels = [relation.getTarget(i).name for relation in source.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for i in range(relation.getNTargets())]
        try:
            shown = source.queryText().getText(0, -1)
        except NotImplementedError:
            shown = None
        events.append((source.getRoleName(), source.name, source.description,
                       parent.getRoleName() if parent else "", labels, shown))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

    window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", TITLE],
                            capture_output=True, text=True, timeout=30).stdout.split()[0]
    xdotool("windowfocus", "--sync", window)

    def active():
        frame.clearCache()
        return True if frame.getState().contains(pyatspi.STATE_ACTIVE) else None

    pump(program, "the window becoming active", EVENT_DEADLINE_S, active)

    # A heading for each of the first two columns, through the heading dialog
    # opened from the context menu; the first cell of the body is current.
    for col, heading in enumerate(HEADINGS):
        shown = len(visible_windows())
        # A right click on the cell below the heading, where the grid says it is.
        box = cells.getAccessibleAt(1, col).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1", "click", "3")
        # A screen reader meets menus through events only (Qt's bridge leaves
        # popups out of the tree); the server shows it as one more window.
        pump(program, "the context menu", EVENT_DEADLINE_S,
             lambda: True if len(visible_windows()) > shown else None)
        xdotool("key", "Down", "Return")
        pump(program, "the heading dialog", EVENT_DEADLINE_S, lambda: window_with(app, "dialog"))

        xdotool("type", heading)
        xdotool("key", "Return")
        pump(program, lambda: f"heading {heading!r} in column {col} (the headings read " +
             str([cells.getColumnDescription(c) for c in range(cells.nColumns)]) + ")",
             EVENT_DEADLINE_S,
             lambda: True if cells.getColumnDescription(col) == heading else None)

    header = cells.getColumnHeader(1)
    if header is None or header.name != HEADINGS[1]:
        fail(f"the header of column 1 reads {header.name if header else None!r}, "
             f"not {HEADINGS[1]!r}")

    # Texts typed into (1, 1), (1, 2) and (0, 1); (0, 2) stays empty. The
    # current cell is (1, 1) after the headings.
    for keys in (["type", "b1"], ["key", "Down"], ["type", "b2"], ["key", "Up"], ["key", "Left"],
                 ["type", "a1"], ["key", "Down"]):
        xdotool(*keys)
    pump(program, "the texts in their cells", EVENT_DEADLINE_S,
         lambda: True if cells.getAccessibleAt(2, 1).name == "b2" and
         cells.getAccessibleAt(1, 0).name == "a1" else None)

    # From (0, 2): each move, and the one object that takes the focus for it:
    # the editor, in the table, named by the cell's text, described by its
    # column's heading and its row, and labelled by the heading cell.
    # Every focus event is kept; after the expected one has come, a call into
    # the program (answered only after the events it sent before) marks where
    # the move's events end, so an extra one shows in its own move or the next.
    moves = [("Up", "a1", HEADINGS[0], "1"), ("Right", "b1", HEADINGS[1], "1"),
             ("Down", "b2", HEADINGS[1], "2"), ("Left", "", HEADINGS[0], "2"),
             ("Down", "", HEADINGS[0], "3"), ("Right", "", HEADINGS[1], "3"),
             ("Up", "b2", HEADINGS[1], "2")]

    def reads(event, text, heading, row):
        role, name, description, parent, labels, shown = event
        return role == "text" and name == text and shown == text and heading in description \
            and f"row {row}" in description and parent == "table" and heading in labels

    def settle():
        cells.getAccessibleAt(0, 0)
        pump(program, "the events before a call", EVENT_DEADLINE_S, lambda: True)

    settle()
    del events[:]
    for key, text, heading, row in moves:
        mark = len(events)
        xdotool("key", key)
        pump(program, lambda: f"focus on the editor of {text!r} under {heading!r}, row {row} "
             f"after {key} (focus events: {events[mark:]})", EVENT_DEADLINE_S,
             lambda: True if any(reads(e, text, heading, row) for e in events[mark:]) else None)
        settle()
        print(f"{key}: {events[mark:]}", flush=True)
        if len(events) - mark != 1:
            fail(f"{key} to {text!r} under {heading!r} gave {len(events) - mark} focus events, "
                 f"not one: {events[mark:]}")
    settle()
    if len(events) != len(moves):
        fail(f"focus events after the last move: {events[len(moves):]}")


def main():
    if len(sys.argv) != 2:
        print("usage: test_table_window_atspi.py CREATE_TABLE", file=sys.stderr)
        return 2
    switch_screen_reader_on()
    env = dict(os.environ)
    env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    private = tempfile.mkdtemp(prefix="table-atspi-")
    env["XDG_CONFIG_HOME"] = os.path.join(private, "config")
    env["XDG_STATE_HOME"] = os.path.join(private, "state")
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        check(program)
    finally:
        program.terminate()
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait(timeout=10)
    print("PASS", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
