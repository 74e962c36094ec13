#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader and a keyboard user meet in the real program.

Runs the program on the caller's Xvfb (with openbox) and a private session
bus, reads its accessible tree with a real AT-SPI client (pyatspi), and drives
it by keys only (xdotool): no click before the first Tab.
Usage: accessibility_e2e_test.py PROGRAM
"""
import os
import struct
import subprocess
import sys
import tempfile
import time

import pyatspi

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what, flush=True)


def wait_until(condition, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:  # the tree is being rebuilt; ask again
            value = None
        if value:
            return value
        time.sleep(0.05)
    return None


def write_bmp(path):
    width = height = 8
    pixels = b"\x78\x5a\x3c" * width * height
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(app, role, name):
    for node in walk(app):
        if node.getRole() == role and node.name == name and node.getState().contains(pyatspi.STATE_SHOWING):
            return node
    return None


def focused(app):
    """The shown control with the focus; a list's current row keeps its focused
    state after the list has lost the focus, so a row stands for its list
    only when no control says it has the focus."""
    rows = []
    for node in walk(app):
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSED) and state.contains(pyatspi.STATE_SHOWING):
            if node.getRole() != pyatspi.ROLE_LIST_ITEM:
                return node
            rows.append(node.parent)
    return rows[-1] if rows else None


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def tab_to(app, role, name, limit=12):
    """Tabs until the named control has the focus; Tab alone, no pointer."""
    for _ in range(limit):
        node = wait_until(lambda: focused(app), 3)
        if node is not None and node.getRole() == role and node.name == name:
            return node
        key("Tab")
        time.sleep(0.1)
    return None


def text_of(node):
    text = node.queryText()
    return text.getText(0, -1)


def main(program):
    with tempfile.TemporaryDirectory() as work:
        run(program, work)


def run(program, work):
    config, runtime, pics = (os.path.join(work, d) for d in ("config", "runtime", "pics"))
    for d in (config, runtime, pics):
        os.makedirs(d, mode=0o700)
    for name in ("a.bmp", "b.bmp", "c.bmp"):
        write_bmp(os.path.join(pics, name))
    with open(os.path.join(config, "KWZ.ini"), "w") as f:
        f.write(f"[Tapisto]\nPathName={pics}\nIntervalTime=5\nMode_Flag=1\nConfFlag=0\nIconFlag=0\n")
    env = dict(os.environ, XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    proc = subprocess.Popen([program], env=env)
    try:
        app = wait_until(lambda: app_of(proc.pid), 20)
        check(app is not None, "the program is on the accessibility bus")
        if app is None:
            return

        # The gauge: a progress bar named after what it counts down, its
        # value the fill, nothing under it; the fields named at the first show.
        gauge = wait_until(lambda: find(app, pyatspi.ROLE_PROGRESS_BAR, "次の壁紙まで"))
        check(gauge is not None, "a progress bar named 次の壁紙まで")
        if gauge is not None:
            value = gauge.queryValue()
            check((value.minimumValue, value.maximumValue) == (0, 100), "the gauge runs from 0 to 100")
            check(value.currentValue == 100, f"a full gauge after the start, not {value.currentValue}")
            check(gauge.childCount == 0, f"the marks are decoration, not {gauge.childCount} children")
        names = {n.name for n in walk(app) if n.getRole() == pyatspi.ROLE_TEXT}
        check({"変更時間 分", "壁紙のフォルダ"} <= names, f"the panel's fields named, not {sorted(names)}")

        # The keyboard: the window has the focus without a click, and Return
        # presses a focused button.
        check(wait_until(lambda: focused(app)) is not None, "a control has the focus at the start")
        button = tab_to(app, pyatspi.ROLE_PUSH_BUTTON, "設定")
        check(button is not None, "Tab reaches 設定")
        key("Return")
        check(wait_until(lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "OK")) is not None,
              "Return on 設定 opens the panel")

        # A warning box gives the keyboard back to the control it came from.
        check(tab_to(app, pyatspi.ROLE_TEXT, "変更時間 分") is not None, "Tab reaches the interval")
        key("ctrl+a", "0")
        check(tab_to(app, pyatspi.ROLE_PUSH_BUTTON, "OK") is not None, "Tab reaches OK")
        key("Return")
        alert = lambda: any(n.getRole() == pyatspi.ROLE_ALERT and n.getState().contains(pyatspi.STATE_SHOWING)
                            for n in walk(app))
        check(wait_until(alert), "Return on OK with the interval 0 warns")
        key("Return")
        check(wait_until(lambda: not alert()), "Return closes the warning")
        ok = wait_until(lambda: (node := focused(app)) is not None and node.name == "OK"
                        and node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node)
        check(ok is not None, f"the focus is back on OK after the warning, not {getattr(focused(app), 'name', None)}")

        check(tab_to(app, pyatspi.ROLE_PUSH_BUTTON, "参照") is not None, "Tab reaches 参照")
        key("Return")

        # The chooser: every field named after its heading, the count readable.
        count = wait_until(lambda: find(app, pyatspi.ROLE_LABEL, "ファイルの数"))
        check(count is not None, "Return on 参照 opens the chooser, with a count named ファイルの数")
        if count is not None:
            check(wait_until(lambda: text_of(count) == "3", 5), f"the count reads 3, not {text_of(count)!r}")
        for role, name in ((pyatspi.ROLE_COMBO_BOX, "ドライブ名"), (pyatspi.ROLE_LIST, "ディレクトリ名"),
                           (pyatspi.ROLE_LIST, "ファイル名"), (pyatspi.ROLE_TEXT, "選択ディレクトリ名")):
            check(find(app, role, name) is not None, f"a {role} named {name}")
        first = wait_until(lambda: focused(app))
        check(first is not None and first.name == "ドライブ名",
              f"the chooser opens on its first control, not {first.name if first else None}")
        check(tab_to(app, pyatspi.ROLE_PUSH_BUTTON, "取り消し") is not None, "Tab reaches 取り消し")
        key("Return")
        check(wait_until(lambda: find(app, pyatspi.ROLE_LABEL, "ファイルの数") is None),
              "Return on 取り消し closes the chooser")

        # Back on 参照, whose Return opens the chooser again, once more on
        # its first control rather than on the 取り消し that closed it.
        back = wait_until(lambda: (node := focused(app)) is not None and node.name == "参照" and node)
        check(back is not None,
              f"the focus is back on 参照 after the chooser, not {getattr(focused(app), 'name', None)}")
        key("Return")
        again = wait_until(lambda: find(app, pyatspi.ROLE_LABEL, "ファイルの数") and focused(app))
        check(again is not None and again.name == "ドライブ名",
              f"the chooser opens again on its first control, not {again.name if again else None}")
        key("Escape")  # closes nothing
        time.sleep(0.3)
        check(find(app, pyatspi.ROLE_LABEL, "ファイルの数") is not None, "Esc leaves the chooser open")
    finally:
        proc.kill()
        proc.wait()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
    sys.exit(1 if failures else 0)
