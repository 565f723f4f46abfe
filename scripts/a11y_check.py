#!/usr/bin/python3
"""Starts Tolvan with Qt's AT-SPI bridge on and reads its window the way a screen reader does:
every page, box, list, button, check box and radio button must have a name. Then it walks the base
list with the keys a blind user presses (Alt+B, the arrows, Home, End, Page Down/Up, Ctrl+A, F2 and
Esc) and listens to what the bus says: each entry the keys land on must be announced (a focus event
or a change of its selected state naming it) and read as focused and selected in the tree. Last, the
pasteable-text box must read the entry the walk picked.

Starts its own X server (Xvfb); run it on a session bus of its own (scripts/a11y-check.sh):
    dbus-run-session -- a11y_check.py <path to tolvan>
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

# The base the check starts Tolvan with, in the base file's form (Windows-1250, CR LF).
BASE = ["pierwszy opis", "drugi opis", "trzeci opis", "czwarty opis", "piąty opis"]

# The walk through the base list: the keys (xdotool's names), what they land on, and how the landing
# is told: "focus" (a focus event, the entry focused and selected), "selected" (the entry's selected
# state told; the focus stays where it was), "editor" (the in-place editor, named "Opis" as the
# list's column, takes the focus), "list" (the list itself gets the focus, no entry focused yet), or
# "none" (nothing to check). "type:" types the text instead of pressing keys.
WALK = [
    ("alt+b", None, "list"),
    ("Down", "pierwszy opis", "focus"),
    ("Down", "drugi opis", "focus"),
    ("Down", "trzeci opis", "focus"),
    ("End", "piąty opis", "focus"),
    ("Home", "pierwszy opis", "focus"),
    ("Next", "piąty opis", "focus"),  # Page Down: all five entries are in view
    ("Prior", "pierwszy opis", "focus"),  # Page Up
    ("shift+Down", "drugi opis", "focus"),
    ("ctrl+a", "piąty opis", "selected"),  # every entry not selected yet is told, the last one too
    ("Down", "trzeci opis", "focus"),
    ("Delete", "pierwszy opis", "selected"),  # the top entry is selected after a delete, not focused
    ("Down", "pierwszy opis", "focus"),  # from no focused entry, to the first
    ("F2", None, "editor"),
    ("Escape", "pierwszy opis", "focus"),
    ("Tab", None, "none"),  # to the search box
    ("type:cz", "czwarty opis", "selected"),  # the search selects the match
]

# What the pasteable-text box holds after the walk: the entry the search picked.
PASTEABLE_AFTER_WALK = "czwarty opis"

CHECKED_ROLES = {
    pyatspi.ROLE_PAGE_TAB: "page",
    pyatspi.ROLE_PAGE_TAB_LIST: "page list",
    pyatspi.ROLE_TEXT: "box",
    pyatspi.ROLE_ENTRY: "box",
    pyatspi.ROLE_COMBO_BOX: "drop-down list",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_LIST_BOX: "list",
    pyatspi.ROLE_TABLE: "list",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_TOGGLE_BUTTON: "button",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
}


def find_application(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def walk(node, visit, depth=0):
    visit(node, depth)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, visit, depth + 1)


def is_showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def start_xvfb():
    """Starts Xvfb on a display it picks itself (-displayfd), and returns it once it accepts clients."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        display = numbers.readline().strip()
    if not display:
        server.wait(timeout=10)
        raise RuntimeError(f"Xvfb did not start (exit {server.returncode})")
    return server, ":" + display


def main():
    exe = sys.argv[1]
    server, display = start_xvfb()
    env = dict(os.environ)
    env["DISPLAY"] = display
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("XAUTHORITY", None)
    try:
        with tempfile.TemporaryDirectory() as config:
            env["XDG_CONFIG_HOME"] = config
            os.makedirs(os.path.join(config, "Tolvan"))
            with open(os.path.join(config, "Tolvan", "opisy.txt"), "wb") as base:
                base.write(b"".join(entry.encode("cp1250") + b"\r\n" for entry in BASE))
            program = subprocess.Popen([exe], env=env)
            try:
                return check(program, display)
            finally:
                if program.poll() is not None:
                    print(f"Tolvan ended on its own (exit {program.returncode})")
                program.terminate()
                program.wait(timeout=20)
    finally:
        server.terminate()
        server.wait(timeout=10)


def check(program, display):
    app = find_application("Tolvan", timeout=30)
    if app is None:
        print("FAIL: Tolvan did not appear on the accessibility bus")
        return 1

    tabs = []
    walk(app, lambda n, d: tabs.append(n) if n.getRole() == pyatspi.ROLE_PAGE_TAB else None)
    if len(tabs) != 4:
        print(f"FAIL: {len(tabs)} page tabs on the bus, 4 expected")
        return 1

    failures = []
    seen = {}
    for tab in tabs:
        # Switch to the page as a screen-reader user does: the tab's own action. The page shown
        # under the tab bears the tab's name.
        tab.queryAction().doAction(0)
        page = None
        deadline = time.monotonic() + 10
        while page is None and time.monotonic() < deadline:
            found = []
            walk(app, lambda n, d: found.append(n)
                 if n.getRole() != pyatspi.ROLE_PAGE_TAB and n.name == tab.name and is_showing(n) else None)
            page = found[0] if found else None
            if page is None:
                time.sleep(0.2)
        if page is None:
            failures.append(f"no page named {tab.name!r} shown after pressing its tab")
            continue
        print(f"page {tab.name!r}")

        def visit(node, depth):
            role = node.getRole()
            if role not in CHECKED_ROLES or not is_showing(node):
                return
            # Rows of the base list are named by their text; the list itself is what is checked.
            if node.parent is not None and node.parent.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE):
                return
            name = node.name or ""
            key = (node.path if hasattr(node, "path") else id(node), role)
            line = f"  {CHECKED_ROLES[role]:15} {node.getRoleName():15} {name!r}"
            if key not in seen:
                seen[key] = line
                print(line)
            if not name.strip():
                failures.append(f"unnamed {node.getRoleName()} on page {tab.name!r}")

        walk(app, visit)

    failures += walk_base_list(app, program, display)
    failures += read_pasteable_text(app, PASTEABLE_AFTER_WALK)

    if program.poll() is not None:
        failures.append(f"Tolvan ended during the check (exit {program.returncode})")
    for f in failures:
        print("FAIL:", f)
    print("OK" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


def pump(seconds):
    """Lets pyatspi deliver the events that came in, for about the given time."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def state_names(node):
    try:
        state = node.getState()
    except Exception:
        return set()
    names = set()
    if state.contains(pyatspi.STATE_FOCUSED):
        names.add("focused")
    if state.contains(pyatspi.STATE_SELECTED):
        names.add("selected")
    return names


def find_base_list(app):
    found = []
    walk(app, lambda n, d: found.append(n)
         if n.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE)
         and n.name == "Lista opisów:" else None)
    return found[0] if found else None


def entry_named(listnode, name):
    for i in range(listnode.childCount):
        child = listnode.getChildAtIndex(i)
        if child is not None and child.name == name:
            return child
    return None


def read_pasteable_text(app, expected):
    """The pasteable-text box reads as a read-only box, with the text it shows."""
    found = []
    walk(app, lambda n, d: found.append(n)
         if n.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and n.name == "Tekst do wklejenia" else None)
    if not found:
        return ["no box named 'Tekst do wklejenia'"]
    box = found[0]
    text = box.queryText().getText(0, -1)
    # Qt 6.4 says "editable" of every line edit and "read only" of this one; either tells a screen
    # reader that the box is read only.
    states = box.getState()
    read_only = states.contains(pyatspi.STATE_READ_ONLY) or not states.contains(pyatspi.STATE_EDITABLE)
    print(f"pasteable text: {text!r}{' (read only)' if read_only else ''}")
    failures = []
    if text != expected:
        failures.append(f"the pasteable-text box reads {text!r}, {expected!r} expected")
    if not read_only:
        failures.append("the pasteable-text box does not read as read only")
    return failures


def walk_base_list(app, program, display):
    """Presses the keys of WALK in Tolvan's window and checks that the bus announces each landing."""
    failures = []
    heard = []

    def listen(event):
        try:
            name = event.source.name
            role = event.source.getRoleName()
        except Exception:
            name, role = "?", "?"
        heard.append((event.type, event.detail1, name, role))

    xenv = dict(os.environ)
    xenv["DISPLAY"] = display
    xenv.pop("XAUTHORITY", None)
    kinds = ("focus:", "object:state-changed:focused", "object:state-changed:selected")
    pyatspi.Registry.registerEventListener(listen, *kinds)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(program.pid)],
                                capture_output=True, text=True, timeout=20, env=xenv).stdout.split()
        if not window:
            return ["no window of Tolvan found to press keys in"]
        subprocess.run(["xdotool", "windowfocus", "--sync", window[0]], timeout=20, env=xenv)
        pump(0.5)
        print("base list, by keys:")
        for keys, entry, told in WALK:
            heard.clear()
            if keys.startswith("type:"):
                subprocess.run(["xdotool", "type", "--delay", "100", keys[5:]], timeout=20, env=xenv)
            else:
                subprocess.run(["xdotool", "key", "--clearmodifiers", keys], timeout=20, env=xenv)
            ok = False
            deadline = time.monotonic() + 5
            listnode = None
            while time.monotonic() < deadline and not ok:
                pump(0.2)
                listnode = find_base_list(app)
                if listnode is None:
                    continue
                if told == "none":
                    pump(0.5)
                    ok = True
                elif told == "list":
                    ok = any(t.startswith("focus") or (t == "object:state-changed:focused" and d == 1)
                             for t, d, n, r in heard if n == "Lista opisów:")
                elif told == "editor":
                    ok = any((t.startswith("focus") or (t == "object:state-changed:focused" and d == 1))
                             and r in ("text", "entry") and n == "Opis" for t, d, n, r in heard)
                else:
                    node = entry_named(listnode, entry)
                    states = state_names(node) if node is not None else set()
                    if told == "focus":
                        said = any((t.startswith("focus") or (t == "object:state-changed:focused" and d == 1))
                                   and n == entry for t, d, n, r in heard)
                        ok = said and {"focused", "selected"} <= states
                    else:
                        said = any(t == "object:state-changed:selected" and d == 1 and n == entry
                                   for t, d, n, r in heard)
                        ok = said and "selected" in states
            said = "; ".join(f"{t.replace('object:state-changed:', '')}={d} {n!r} ({r})" for t, d, n, r in heard)
            print(f"  {keys:12} -> {said or 'nothing'}")
            if listnode is not None:
                tree = []
                for i in range(listnode.childCount):
                    child = listnode.getChildAtIndex(i)
                    if child is not None:
                        marks = "".join(m for m, st in (("F", "focused"), ("S", "selected")) if st in state_names(child))
                        tree.append(f"{child.name}{'[' + marks + ']' if marks else ''}")
                print(f"  {'':12}    the tree: {', '.join(tree)}")
            if not ok:
                what = "the list" if told == "list" else "the editor" if told == "editor" else repr(entry)
                failures.append(f"{keys}: {what} not announced ({told})")
    finally:
        pyatspi.Registry.deregisterEventListener(listen, *kinds)
    return failures


if __name__ == "__main__":
    sys.exit(main())
