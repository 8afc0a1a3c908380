#!/usr/bin/python3
# A stand-in for the report viewer: a GTK 3 window that holds the keyboard focus and, on
# Ctrl+C, puts the text of a file on the clipboard, as a player's copy would. It runs as a
# native Wayland client or as an X11 client, as GDK_BACKEND says, and tells what it sees of
# the clipboard (on Wayland a client hears of clipboard changes only while it has the focus).
#
# Usage: viewer.py TITLE TEXT_FILE
# Prints on stdout, each with the wall-clock time in seconds:
#   focus-in T, focus-out T
#   ready T                      the window has had the focus for the first time
#   start-empty T / start-offer T  the clipboard as first seen, after ready
#   copied T                     this window's text is on the clipboard
#   change T                     the clipboard changed hands (a copy, an emptying)
#   offer T / gone T             from then on, text appears on / disappears from the clipboard,
#                                and after each change the state it left
import sys
import time

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

title, text_file = sys.argv[1], sys.argv[2]
clipboard = None
ready = False
offered = None  # unknown until the first look after ready
changed = False  # a change was reported: the next look tells its outcome


def say(what):
    print(f"{what} {time.time():.3f}", flush=True)


def on_key(_widget, event):
    global offered
    ctrl = event.state & Gdk.ModifierType.CONTROL_MASK
    if ctrl and Gdk.keyval_to_lower(event.keyval) == Gdk.KEY_c:
        with open(text_file, encoding="utf-8") as f:
            clipboard.set_text(f.read(), -1)
        say("copied")
        offered = True
        return True
    return False


def poll():
    global offered, changed
    if ready:
        now = clipboard.wait_is_text_available()
        if offered is None:
            say("start-offer" if now else "start-empty")
        elif now != offered or changed:
            say("offer" if now else "gone")
        offered = now
        changed = False
    return True


def on_owner_change(_clipboard, _event):
    # A copy that another program takes within milliseconds falls between two looks.
    global changed
    if ready and offered is not None:
        say("change")
        changed = True


def on_focus(_widget, event):
    global ready
    if event.in_:
        say("focus-in")
        if not ready:
            ready = True
            say("ready")
    else:
        say("focus-out")
    return False


win = Gtk.Window(title=title)
win.set_default_size(400, 200)
win.add(Gtk.Label(label=title))
win.connect("key-press-event", on_key)
win.connect("focus-in-event", on_focus)
win.connect("focus-out-event", on_focus)
win.connect("destroy", Gtk.main_quit)
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.connect("owner-change", on_owner_change)
win.show_all()
GLib.timeout_add(20, poll)
Gtk.main()
