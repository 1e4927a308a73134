#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under a real window manager (Xvfb + openbox, metacity or xfwm4).

Usage: window_manager_test.py --program PATH [--window-manager NAME]

Minimises each modal window, the warning box, the error box and both file
dialogs through the window manager and checks, through the X server's window
state (WM_STATE, the stacking list), that the program stays reachable: the
main window goes with the modal window, comes back with it on top, and the
modal window's button then returns to the main window; minimising the main
window takes an open box along. The reference windows that ask for minimise
(and maximise) must be offered it. Also checks that the warning box is
centred on the screen frame included.
Exits 77 (skipped) when Xvfb, the window manager or the X tools are missing.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

SKIP = 77
TOOLS = ["Xvfb", "xdotool", "xprop", "wmctrl", "xwininfo"]
# How each window manager is started on a bare X server.
WINDOW_MANAGERS = {
    "openbox": ["openbox"],
    "metacity": ["metacity", "--replace"],
    # xfwm4 reads its settings through D-Bus.
    "xfwm4": ["dbus-run-session", "xfwm4", "--replace", "--compositor=off"],
}
MAIN = "VELKARO V1.2"
SCREEN = (1280, 1024)


def wait_for(what, check, seconds=60.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


class Display:
    def __init__(self, window_manager="openbox"):
        self.window_manager = window_manager
        self.processes = []
        self.program = None  # the program under test, once started
        # NO_AT_BRIDGE: no accessibility bus is started for the window manager.
        self.env = dict(os.environ, LC_ALL="C.UTF-8", QT_QPA_PLATFORM="xcb", NO_AT_BRIDGE="1")
        self.env.pop("WAYLAND_DISPLAY", None)

    def start(self, *command, pass_fds=()):
        # A process group of its own, so what it starts (a D-Bus daemon) ends too.
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True,
                                   pass_fds=pass_fds)
        self.processes.append(process)
        return process

    def start_server(self, width, height):
        """An Xvfb of its own on a display number it picks itself, so that
        tests started at once never share a server."""
        read, write = os.pipe()
        self.start("Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
                   "-nolisten", "tcp", pass_fds=(write,))
        os.close(write)
        with os.fdopen(read) as numbers:
            self.number = int(numbers.readline())
        self.env["DISPLAY"] = f":{self.number}"
        # The number is written before the server answers; a window manager
        # started too early gives up at once.
        wait_for("Xvfb", self.answers)

    def answers(self):
        return subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env,
                              capture_output=True, check=False).returncode == 0

    def start_window_manager(self, name):
        command = WINDOW_MANAGERS[name]
        manager = self.start(*command)

        def running():
            nonlocal manager
            if manager.poll() is not None:  # it lost the race with the server
                manager = self.start(*command)
                return False
            return name in self.run("wmctrl", "-m").lower()

        wait_for(name, running)

    def settle(self):
        """Waits until the program has handled what the X server sent it: it
        sleeps and its CPU time stands still. A slow program (a loaded
        machine, a sanitizer build) may otherwise act on an old window
        state after the next step of the test, as no user is fast enough to."""
        def cpu_time():
            with open(f"/proc/{self.program.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return fields[0], int(fields[11]) + int(fields[12])  # state, utime + stime

        last = [None]

        def idle():
            state, ticks = cpu_time()
            steady = state == "S" and ticks == last[0]
            last[0] = ticks
            time.sleep(0.25)
            return steady

        wait_for("the program idle", idle, seconds=120.0)

    def run(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True,
                              check=False).stdout

    def stop(self):
        for process in reversed(self.processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(5)
            except ProcessLookupError:
                pass
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)

    # Window system state ------------------------------------------------

    def windows(self):
        """Client windows the window manager manages: {title: id}."""
        found = {}
        for line in self.run("wmctrl", "-l").splitlines():
            parts = line.split(None, 3)
            if len(parts) == 4:
                found[parts[3]] = int(parts[0], 16)
        return found

    def window(self, title):
        return wait_for(f"window '{title}'", lambda: self.windows().get(title))

    def wm_state(self, window):
        """'Normal', 'Iconic' or 'Withdrawn' as the window manager set it."""
        out = self.run("xprop", "-id", str(window), "WM_STATE")
        for line in out.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return "Withdrawn"

    def allowed_actions(self, window):
        """The actions the window manager offers: {'MINIMIZE', 'CLOSE', ...}."""
        out = self.run("xprop", "-id", str(window), "_NET_WM_ALLOWED_ACTIONS")
        return {a.strip().removeprefix("_NET_WM_ACTION_") for a in out.split("=", 1)[-1].split(",")}

    def stacking(self):
        out = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w.strip(), 16) for w in out.split("#", 1)[-1].split(",") if w.strip()]

    def active(self):
        out = self.run("xprop", "-root", "_NET_ACTIVE_WINDOW")
        return int(out.split("#", 1)[-1].split(",")[0].strip(), 16) if "#" in out else 0

    def frame(self, window):
        """Outer rectangle (x, y, width, height) including the decoration."""
        info = self.run("xwininfo", "-id", str(window))
        value = {}
        for line in info.splitlines():
            key, _, rest = line.strip().partition(":")
            value[key] = rest.strip()
        x, y = int(value["Absolute upper-left X"]), int(value["Absolute upper-left Y"])
        w, h = int(value["Width"]), int(value["Height"])
        extents = self.run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
        return (x - left, y - top, w + left + right, h + top + bottom)

    # Input as a user gives it --------------------------------------------

    def keys(self, *keys):
        self.run("xdotool", "key", "--delay", "60", *keys)

    def click_minimise_button(self, window):
        """xfwm4's default theme: buttons 23 pixels apart at the right of a
        29-pixel title bar, close outermost, maximise (where offered) next,
        then minimise."""
        x, y, w, _ = self.frame(window)
        step = 2 if "MAXIMIZE_HORZ" in self.allowed_actions(window) else 1
        self.run("xdotool", "mousemove", str(x + w - 16 - 23 * step), str(y + 14), "click", "1")

    def click(self, window, x, y):
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")


# How each modal window is opened from the main window (the focus starts in
# Edit1 and stays on the button that opened a window), the title of each
# level bottom first, the keys that close each level top first, and the
# title-bar actions the top window asks for beyond close and move.
OPENINGS = [
    ("Form6 from Motor-Datenbank", False, ["Tab"] * 6 + ["space"], ["Velkaro V1.2 "],
     [["space"]], {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"}),
    ("Form9 from Propeller-Empfehlung", False, ["Tab", "space"], ["Velkaro V1.2"],
     [["alt+F4"]], {"MINIMIZE", "MAXIMIZE_HORZ", "MAXIMIZE_VERT"}),
    ("Form2 from the menu", True, ["Down"] * 4 + ["Return"], ["Velkaro V1.2 - Infotext"],
     [["space"]], {"MINIMIZE"}),
    # Form3 opens with "close" focused; Tab twice reaches "Bilder".
    ("Form4 over Form3", True, ["Down"] * 3 + ["Return"],
     ["Velkaro V1.2 - Propellerinfos", "Velkaro V1.2 - Bilder"], [["space"], ["Tab", "space"]],
     set()),
]

# The boxes and file dialogs: their title, the main window's keys that open
# them (after a click on the "Menu" menu), a file name to save to on the way
# if any, and the keys that close them. Edit1 holds "abc" when the warning
# box is opened; the error box reports a file that cannot be created.
BOXES = [
    ("warning box", "Warning", ["Right", "Return"], None, ["Return"]),
    ("open dialog", "Open", ["Down", "Return"], None, ["Escape"]),
    ("save dialog", "Save As", ["Down", "Down", "Return"], None, ["Escape"]),
    ("error box", "Velkaro V1.2", ["Down", "Down", "Return"], "/nonexistent-folder/boat.pmd",
     ["Return"]),
]


def check_minimise(display, main, name, by_menu, keys, titles, closing, actions):
    display.settle()  # the keys go to a program that has taken the focus
    if by_menu:
        display.click(main, 20, 10)  # the "Menu" menu
        display.settle()  # the menu open before the keys go to it
    display.keys(*keys)
    levels = [display.window(titles[0])]
    if len(titles) > 1:
        wait_for("Form3 active", lambda: display.active() == levels[0])
        display.settle()
        display.keys("Tab", "Tab", "space")
        levels.append(display.window(titles[1]))
    top = levels[-1]
    wait_for(f"{name}: shown", lambda: display.wm_state(top) == "Normal")
    offered = display.allowed_actions(top)
    assert actions <= offered, f"{name}: {sorted(actions - offered)} not offered, only {offered}"
    minimise_and_restore(display, main, name, levels)

    # Reachable: the keyboard closes it, level by level, back to the main window.
    for level, close_keys in zip(reversed(levels), closing):
        wait_for(f"{name}: {level:#x} active", lambda: display.active() == level)
        display.settle()
        display.keys(*close_keys)
        wait_for(f"{name}: closed", lambda: display.wm_state(level) == "Withdrawn")
    wait_for(f"{name}: main window active again", lambda: display.active() == main)


def minimise_and_restore(display, main, name, levels, minimise=None):
    """Minimises `minimise` (the top level by default; the main window when
    the window manager offers no minimise on it) and restores the main window."""
    top = levels[-1]
    minimise = minimise or top
    if "MINIMIZE" not in display.allowed_actions(minimise):
        minimise = main
    display.settle()
    if display.window_manager == "xfwm4" and minimise != main:
        # xfwm4 ignores a task bar's request on a transient window: its own
        # title-bar button, as a user clicks it.
        display.click_minimise_button(minimise)
    else:
        display.run("xdotool", "windowminimize", str(minimise))
    chain = [main] + levels
    wait_for(f"{name}: minimised", lambda: display.wm_state(minimise) == "Iconic")
    # The main window must not stay on the screen, blocked, with its modal
    # window gone: the whole chain is minimised.
    wait_for(f"{name}: main window and owners minimised along",
             lambda: all(display.wm_state(w) == "Iconic" for w in chain))
    display.settle()

    display.run("wmctrl", "-i", "-a", hex(main))  # as a taskbar click would
    wait_for(f"{name}: restored together",
             lambda: all(display.wm_state(w) == "Normal" for w in chain))
    wait_for(f"{name}: modal window on top",
             lambda: display.stacking().index(top) > display.stacking().index(main))


def check_box(display, main, name, title, keys, save_as, closing):
    display.settle()
    display.click(main, 20, 10)  # the "Menu" menu
    display.settle()  # the menu open before the keys go to it
    display.keys(*keys)
    if save_as:
        dialog = display.window("Save As")
        wait_for(f"{name}: save dialog active", lambda: display.active() == dialog)
        display.run("xdotool", "type", "--delay", "30", save_as)
        display.keys("Return")
    box = display.window(title)
    wait_for(f"{name}: shown", lambda: display.wm_state(box) == "Normal")
    if title == "Warning":
        check_centred(display, box)
        print("ok: warning box centred")
    minimise_and_restore(display, main, name, [box])
    wait_for(f"{name}: active", lambda: display.active() == box)
    # The main window minimised while the box is open takes the box along.
    minimise_and_restore(display, main, f"{name} under the main window", [box], minimise=main)
    wait_for(f"{name}: active again", lambda: display.active() == box)
    display.settle()
    display.keys(*closing)
    wait_for(f"{name}: closed", lambda: display.wm_state(box) == "Withdrawn")
    wait_for(f"{name}: main window active again", lambda: display.active() == main)


def check_centred(display, box):
    """The box's frame is centred on the screen."""
    time.sleep(0.5)
    x, y, w, h = display.frame(box)
    centre = (2 * x + w, 2 * y + h)  # doubled, to stay in whole pixels
    assert abs(centre[0] - SCREEN[0]) <= 2 and abs(centre[1] - SCREEN[1]) <= 2, \
        f"box frame {x},{y} {w}x{h} is not centred on {SCREEN}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--window-manager", default="openbox", choices=WINDOW_MANAGERS)
    args = parser.parse_args()
    needed = TOOLS + [WINDOW_MANAGERS[args.window_manager][0], args.window_manager]
    missing = [tool for tool in needed if not shutil.which(tool)]
    if missing:
        print(f"SKIPPED: needs {', '.join(missing)} (scripts/setup.sh installs them)")
        return SKIP

    display = Display(args.window_manager)
    try:
        display.start_server(*SCREEN)
        display.start_window_manager(args.window_manager)
        display.program = display.start(args.program)
        main_window = display.window(MAIN)
        wait_for("main window active", lambda: display.active() == main_window)
        for opening in OPENINGS:
            name = opening[0]
            check_minimise(display, main_window, *opening)
            print(f"ok: {name}")
        display.keys("Tab", "a", "b", "c")  # from Button2 on to Edit1, selected, now "abc"
        for box in BOXES:
            check_box(display, main_window, *box)
            print(f"ok: {box[0]}")
    finally:
        display.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
