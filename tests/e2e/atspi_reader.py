#!/usr/bin/python3
# What a screen reader reads of the program over the AT-SPI bus (pyatspi, the library Orca uses).
#
#   atspi_reader.py tree PID            every object of the program: role, name, description, states
#   atspi_reader.py cells PID ROWS [NAME]  the first ROWS rows of the first table (or of the table
#                                       named NAME): name, editable, text, description
#   atspi_reader.py focused PID         the objects that say they have the focus
#   atspi_reader.py value PID NAME      current, least and greatest value of the object named NAME
#   atspi_reader.py events PID SECONDS  the events a reader hears, one a line, for SECONDS
#
# Lines are tab-separated. Exit status 2: the program is not on the bus.
import sys

import pyatspi
from gi.repository import GLib


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    print(f"no application with process {pid} on the accessibility bus", file=sys.stderr)
    sys.exit(2)


def states(obj):
    s = obj.getState()
    return ",".join(sorted(pyatspi.stateToString(x) for x in s.getStates()))


def line(*fields):
    print("\t".join(str(f).replace("\t", " ").replace("\n", " ") for f in fields), flush=True)


def walk(obj, depth, out, skip_cells=True):
    role = obj.getRoleName()
    out.append((depth, obj))
    if role == "table" and skip_cells:
        # Only the table's own children that are not cells: the editor, when open.
        for i in range(obj.childCount):
            c = obj.getChildAtIndex(i)
            if c is not None and c.getRoleName() not in ("table cell", "column header", "row header"):
                walk(c, depth + 1, out)
        return
    for i in range(obj.childCount):
        c = obj.getChildAtIndex(i)
        if c is not None:
            walk(c, depth + 1, out, skip_cells)


def cmd_tree(pid):
    out = []
    walk(app_of(pid), 0, out)
    for depth, obj in out:
        line(depth, obj.getRoleName(), obj.name, obj.description, states(obj))


def find_table(app, name=None):
    out = []
    walk(app, 0, out)
    for _, obj in out:
        if obj.getRoleName() == "table" and (name is None or obj.name == name):
            return obj
    print("no table" + (f" named {name}" if name else ""), file=sys.stderr)
    sys.exit(1)


def cmd_cells(pid, rows, name=None):
    table = find_table(app_of(pid), name)
    t = table.queryTable()
    line("table", table.name, t.nRows, t.nColumns)
    for c in range(t.nColumns):
        line("column", c, t.getColumnDescription(c))
    for r in range(min(rows, t.nRows)):
        line("row", r, t.getRowDescription(r))
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            try:
                tx = cell.queryText()
                text = tx.getText(0, -1)
            except NotImplementedError:
                text = "<no text interface>"
            editable = cell.getState().contains(pyatspi.STATE_EDITABLE)
            line("cell", r, c, cell.name, "editable" if editable else "read-only", text, cell.description)


def cmd_focused(pid):
    out = []
    walk(app_of(pid), 0, out, skip_cells=False)
    for _, obj in out:
        if obj.getState().contains(pyatspi.STATE_FOCUSED):
            line(obj.getRoleName(), obj.name, obj.description)


def cmd_value(pid, name):
    out = []
    walk(app_of(pid), 0, out)
    for _, obj in out:
        if obj.name == name:
            v = obj.queryValue()
            line(v.currentValue, v.minimumValue, v.maximumValue)
            return
    print(f"no object named {name}", file=sys.stderr)
    sys.exit(1)


def cmd_extents(pid, name):
    out = []
    walk(app_of(pid), 0, out, skip_cells=False)
    for _, obj in out:
        if obj.name == name:
            e = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            line(e.x, e.y, e.width, e.height)
            return
    print(f"no object named {name}", file=sys.stderr)
    sys.exit(1)


def describe(obj):
    try:
        return f"{obj.getRoleName()}|{obj.name}|{obj.description}"
    except Exception:
        return "?"


def cmd_events(pid, seconds):
    app_of(pid)  # on the bus at all

    def heard(event):
        try:
            if event.host_application is None or event.host_application.get_process_id() != pid:
                return
        except Exception:
            pass
        data = event.any_data
        if hasattr(data, "getRoleName"):
            data = describe(data)
        line(event.type, describe(event.source), event.detail1, data)

    kinds = ["focus:", "object:state-changed:focused", "object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:property-change:accessible-value",
             "object:text-changed", "object:children-changed", "object:value-changed"]
    pyatspi.Registry.registerEventListener(heard, *kinds)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    print("listening", file=sys.stderr, flush=True)
    pyatspi.Registry.start()


def main():
    cmd, pid = sys.argv[1], int(sys.argv[2])
    if cmd == "tree":
        cmd_tree(pid)
    elif cmd == "cells":
        cmd_cells(pid, int(sys.argv[3]), sys.argv[4] if len(sys.argv) > 4 else None)
    elif cmd == "focused":
        cmd_focused(pid)
    elif cmd == "value":
        cmd_value(pid, sys.argv[3])
    elif cmd == "extents":
        cmd_extents(pid, sys.argv[3])
    elif cmd == "events":
        cmd_events(pid, float(sys.argv[3]))
    else:
        sys.exit(f"unknown command {cmd}")


main()
