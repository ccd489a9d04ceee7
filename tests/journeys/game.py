"""The built game, started in a working folder of its own on a private desktop and played as a player
does: controls are found by the names that they show (through the accessibility tree, as a screen reader
finds them), then pressed with the mouse or the keyboard through the X server."""

import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

pyatspi = None  # imported once the private desktop's buses are known


class JourneyFailure(AssertionError):
    pass


def _import_pyatspi():
    global pyatspi
    if pyatspi is None:
        import pyatspi as module
        pyatspi = module
    return pyatspi


WINDOW_TITLE = "Rillmint(リルミント)"
SPIN = "スピン！ (5 ZOL)"
# The message boxes' standard buttons in Qt's own Japanese, as a screen reader reads them: the accelerator's
# letter stands in brackets after the caption.
YES = "はい(Y)"
NO = "いいえ(N)"
OK = "OK"


class Game:
    def __init__(self, desktop, binary, source_dir, work_dir=None, extra_env=None):
        self.desktop = desktop
        self.binary = binary
        self.source_dir = source_dir
        self.own_work_dir = work_dir is None
        self.work_dir = work_dir or tempfile.mkdtemp(prefix="rillmint-play-")
        for folder in ("images", "ZOLsBGM"):
            link = os.path.join(self.work_dir, folder)
            if not os.path.exists(link):
                os.symlink(os.path.join(source_dir, folder), link)
        self.extra_env = extra_env or {}
        self.process = None
        self.log_path = os.path.join(self.work_dir, "game.log")

    # -- the process ---------------------------------------------------------------------------------------
    def launch(self):
        """Starts the game's process, as the desktop's menu entry does, and returns at once."""
        env = dict(self.desktop.env)
        platform = "wayland" if self.desktop.display == "wayland" else "xcb"
        env.update({"QT_QPA_PLATFORM": platform, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "QT_ACCESSIBILITY": "1"})
        env.update(self.extra_env)
        self.log = open(self.log_path, "ab")
        self.process = subprocess.Popen([self.binary], cwd=self.work_dir, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        return self

    def start(self):
        self.launch()
        _import_pyatspi()
        if self.desktop.display == "wayland":
            # A Wayland client's windows are known to the compositor alone; the tree names the window.
            self.wait_until(lambda: self.find(pyatspi.ROLE_FRAME, WINDOW_TITLE), 30, "the game's window")
        else:
            self.wait_until(lambda: self.window_id() is not None, 30, "the game's window")
        self.wait_until(lambda: self.find_button("ゲーム開始") is not None, 30, "the title screen")
        return self

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def check_alive(self):
        if self.process is not None and self.process.poll() is not None:
            raise JourneyFailure(f"the game ended unexpectedly with status {self.describe_status()}"
                                 f"\n--- game output ---\n{self.output()}")

    def describe_status(self):
        code = self.process.returncode
        if code is not None and code < 0:
            return f"{code} ({signal.Signals(-code).name})"
        return str(code)

    def output(self):
        try:
            with open(self.log_path, "rb") as log:
                return log.read()[-4000:].decode(errors="replace")
        except OSError:
            return ""

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()

    def cleanup(self):
        self.kill()
        if self.own_work_dir:
            shutil.rmtree(self.work_dir, ignore_errors=True)

    def save_file(self):
        return os.path.join(self.work_dir, "achievements.json")

    def read_save(self):
        with open(self.save_file(), "rb") as data:
            return json.loads(data.read().decode("utf-8"))

    # -- windows -------------------------------------------------------------------------------------------
    def window_ids(self):
        result = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                                  check=False)
        return [line for line in result.stdout.split() if line]

    def window_id(self):
        for window in self.window_ids():
            name = self.desktop.run(["xdotool", "getwindowname", window], check=False).stdout.strip()
            if name == WINDOW_TITLE:
                return window
        return None

    def close_window(self):
        """Closes the main window through the window manager, as its title bar's close button does."""
        window = self.window_id()
        if window is None:
            raise JourneyFailure("no main window to close")
        self.desktop.run(["wmctrl", "-i", "-c", hex(int(window))])

    def close_window_and_expect_success(self, timeout, what):
        """Closes the main window and fails unless the game then ends with status 0 within `timeout` s."""
        self.close_window()
        status = self.wait_for_exit(timeout)
        if status != 0:
            raise JourneyFailure(f"{what} ended with status {status} once its window was closed")

    def press_action(self, node):
        """Presses `node` through the accessibility tree, as a screen reader's user does (and as the only way
        in on Wayland, where there is no X server to send clicks through)."""
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index).lower() == "press":
                action.doAction(index)
                return
        raise JourneyFailure(f"{node.name!r} has no press action")

    def wait_for_exit(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    # -- the accessibility tree ----------------------------------------------------------------------------
    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(index)
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def walk(self, predicate, limit=None):
        """Every showing object of the game for which `predicate` holds, in tree order."""
        app = self.application()
        if app is None:
            return []
        found = []
        stack = [app]
        while stack:
            node = stack.pop()
            try:
                if node is not app:
                    states = node.getState()
                    if not states.contains(pyatspi.STATE_SHOWING):
                        continue
                    if predicate(node):
                        found.append(node)
                        if limit is not None and len(found) >= limit:
                            return found
                children = [node.getChildAtIndex(i) for i in range(node.childCount)]
            except Exception:
                continue
            stack.extend(reversed([child for child in children if child is not None]))
        return found

    def find(self, role, name):
        found = self.walk(lambda node: node.getRole() == role and node.name == name, limit=1)
        return found[0] if found else None

    def find_button(self, name):
        return self.find(pyatspi.ROLE_PUSH_BUTTON, name)

    def labels(self):
        return [node.name for node in self.walk(lambda node: node.getRole() == pyatspi.ROLE_LABEL)]

    def wait_until(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while True:
            self.check_alive()
            try:
                value = condition()
            except JourneyFailure:
                raise
            except Exception:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise JourneyFailure(f"timed out waiting for {what}\n--- what shows ---\n{self.what_shows()}"
                                     f"\n--- game output ---\n{self.output()}")
            time.sleep(0.1)

    def what_shows(self):
        """The showing windows with their buttons, as a player would describe the screen."""
        try:
            app = self.application()
            lines = []
            for index in range(app.childCount if app is not None else 0):
                window = app.getChildAtIndex(index)
                if window is None or not window.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                buttons = []
                stack = [window]
                while stack:
                    node = stack.pop()
                    if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.getState().contains(
                            pyatspi.STATE_SHOWING):
                        buttons.append(node.name)
                    stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
                active = " (active)" if window.getState().contains(pyatspi.STATE_ACTIVE) else ""
                lines.append(f"{window.getRoleName()} {window.name!r}{active}: {', '.join(buttons)}")
            return "\n".join(lines) or "no window"
        except Exception as error:
            return f"could not be read: {error}"

    def wait_for_button(self, name, timeout=10):
        return self.wait_until(lambda: self.find_button(name), timeout, f"the button {name!r}")

    # -- input ---------------------------------------------------------------------------------------------
    def centre(self, node, timeout=5):
        """The middle of `node` on the screen. A dialog is in the tree a moment before the window manager has
        mapped and placed it (longer on a busy machine), so its buttons get that moment to take their place."""
        def extents():
            x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (x, y, width, height) if width > 0 and height > 0 else None
        try:
            x, y, width, height = self.wait_until(extents, timeout, f"{node.name!r} to take its place on the screen")
        except JourneyFailure:
            raise JourneyFailure(f"{node.name!r} has no extent on the screen") from None
        return x + width // 2, y + height // 2

    def point_at(self, node):
        """Moves the pointer to the middle of `node`; returns the top-level window under it there (its X id,
        as xdotool prints it), the one that a click there reaches."""
        x, y = self.centre(node)
        # xdotool's --sync waits for the pointer to move, which it never does when it is there already.
        location = self.desktop.run(["xdotool", "getmouselocation", "--shell"]).stdout
        if f"X={x}\n" not in location or f"Y={y}\n" not in location:
            self.desktop.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
            location = self.desktop.run(["xdotool", "getmouselocation", "--shell"]).stdout
        for line in location.splitlines():
            if line.startswith("WINDOW="):
                return line[len("WINDOW="):]
        return None

    def click(self, node):
        self.point_at(node)
        self.desktop.run(["xdotool", "click", "1"])

    def press(self, name, timeout=10):
        """Clicks the showing button that reads `name`, once no dialog stands over its window: a dialog that
        was just answered is still modal for a moment after its button went down, and a click on the window
        beneath it in that moment is lost, as a player's would be."""
        button = self.wait_for_button(name, timeout)
        window = self.window_of(button)
        self.wait_for_no_dialog(timeout, besides=window)
        if window is not None and window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT):
            # A dialog takes clicks once the window manager has mapped it and given it the focus; a click in
            # the moment before is lost, as a player's would be.
            self.wait_until(lambda: window.getState().contains(pyatspi.STATE_ACTIVE), timeout,
                            f"the dialog of {name!r} to become active")
        self.click(button)

    def key(self, *keys, to_window=False):
        """Presses `keys`; with `to_window`, once no dialog is left to take them from the main window."""
        if to_window:
            self.wait_for_no_dialog()
        self.desktop.run(["xdotool", "key", "--clearmodifiers", *keys])

    def window_of(self, node):
        """The top-level window (frame or dialog) that holds `node`."""
        app = self.application()
        try:
            while node is not None:
                parent = node.parent
                if parent is None or parent == app:
                    return node
                node = parent
        except Exception:
            return None
        return None

    def dialogs(self):
        """The game's showing dialogs and message boxes."""
        app = self.application()
        if app is None:
            return []
        found = []
        for index in range(app.childCount):
            try:
                window = app.getChildAtIndex(index)
                if (window is not None and window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)
                        and window.getState().contains(pyatspi.STATE_SHOWING)):
                    found.append(window)
            except Exception:
                continue
        return found

    def wait_for_no_dialog(self, timeout=10, besides=None):
        self.wait_until(lambda: not [dialog for dialog in self.dialogs() if dialog != besides], timeout,
                        "the dialog to close")

    def is_enabled(self, node):
        return node.getState().contains(pyatspi.STATE_ENABLED)

    def slider(self, index):
        sliders = self.walk(lambda node: node.getRole() == pyatspi.ROLE_SLIDER)
        if len(sliders) <= index:
            raise JourneyFailure("the title screen's volume sliders are not showing")
        return sliders[index]

    def set_slider(self, index, value):
        """Moves a volume slider with the keyboard: a click on it, Home, then PageUp by tens and Right by
        ones, as a player would."""
        slider = self.slider(index)
        self.click(slider)
        self.key("Home")
        for _ in range(value // 10):
            self.key("Page_Up")
        for _ in range(value % 10):
            self.key("Right")
        self.wait_until(lambda: int(round(self.slider(index).queryValue().currentValue)) == value, 5,
                        f"the slider at {value}")

    # -- screens -------------------------------------------------------------------------------------------
    def screen(self):
        """Which screen shows, told from the controls that the player can see."""
        names = {node.name for node in self.walk(lambda node: node.getRole() == pyatspi.ROLE_PUSH_BUTTON)}
        if "ゲーム開始" in names:
            return "title"
        if "購入" in names:
            return "game"
        if "実績をリセット" in names:
            return "achievements"
        if "タイトルへ戻る" in names:
            return "credits"
        return None

    def wait_for_screen(self, screen, timeout=10):
        self.wait_until(lambda: self.screen() == screen, timeout, f"the {screen} screen")


# -- the keyboard and a screen reader's view ---------------------------------------------------------------
def _focused(game, role=None):
    """The showing object of the game (of `role`, if given) that holds the keyboard's focus, or None."""
    found = game.walk(lambda node: (role is None or node.getRole() == role)
                      and node.getState().contains(pyatspi.STATE_FOCUSED), limit=1)
    return found[0] if found else None


def _tab_to(game, name, role=None, keys=("Tab",), limit=20):
    """Presses `keys` (Tab by default) until the focus is on the object called `name`; returns it."""
    for _ in range(limit):
        node = game.focused(role)
        if node is not None and node.name == name and (role is None or node.getRole() == role):
            return node
        game.key(*keys)
        time.sleep(0.15)
    node = game.focused(role)
    raise JourneyFailure(f"Tab never reached {name!r}; the focus is on {node.name if node else None!r}")


def _status_line(game):
    """The status line's text as a screen reader reads it (the label that names the tickets)."""
    for name in game.labels():
        if "引換券:" in name:
            return name
    return None


Game.focused = _focused
Game.tab_to = _tab_to
Game.status_line = _status_line
