#!/usr/bin/python3
"""Starts Tolvan with Qt's AT-SPI bridge on and reads its window the way a screen reader does:
every page, box, list, button, check box and radio button must have a name.

Starts its own X server (Xvfb); run it on a session bus of its own (scripts/a11y-check.sh):
    dbus-run-session -- a11y_check.py <path to tolvan>
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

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
            program = subprocess.Popen([exe], env=env)
            try:
                return check(program)
            finally:
                if program.poll() is not None:
                    print(f"Tolvan ended on its own (exit {program.returncode})")
                program.terminate()
                program.wait(timeout=20)
    finally:
        server.terminate()
        server.wait(timeout=10)


def check(program):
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

    if program.poll() is not None:
        failures.append(f"Tolvan ended during the check (exit {program.returncode})")
    for f in failures:
        print("FAIL:", f)
    print("OK" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
