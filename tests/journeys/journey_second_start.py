"""Two starts in one folder, as a player clicks the menu entry twice: the first game plays 3 spins, a game in a
folder of its own comes up in front of it (and on X11 the first window is minimised), then the game is
started again in the first folder. That start must end with status 0 within 2 s and write nothing, and the
first game's window must come to the front (on X11: unminimised and the active window; on Wayland where the
compositor offers the activation protocol, active). The first game plays 2 spins more and is closed: its
save counts all 5 spins.

    journey_second_start.py --game build/rillmint --source .
    journey_second_start.py --game build/rillmint --source . --display wayland"""

import os
import shutil
import signal
import time

import game as game_module
import journey
import play
from game import WINDOW_TITLE, Game, JourneyFailure

SECOND_START_S = 2.0
FIRST_SPINS = 3
LATER_SPINS = 2
# The journey's own record of the games' output, kept beside their save.
GAME_LOG = "game.log"


def spin(trip, game):
    if trip.desktop.display == "x11":
        play.spin(game)
        return
    button = game.wait_until(lambda: play.enabled_spin(game), 10, "Spin to be enabled")
    game.press_action(button)
    game.wait_until(lambda: not game.is_enabled(button), 5, "the spin to start")
    game.wait_until(lambda: game.is_enabled(button), 10, "the spin to end")


def frame_active(game):
    frame = game.find(journey.role("FRAME"), WINDOW_TITLE)
    return frame is not None and frame.getState().contains(game_module.pyatspi.STATE_ACTIVE)


def folder_contents(folder):
    """What the folder holds, but for the journey's own log: each name with its size and time of change."""
    contents = {}
    for name in os.listdir(folder):
        if name != GAME_LOG:
            info = os.lstat(os.path.join(folder, name))
            contents[name] = (info.st_size, info.st_mtime_ns)
    return contents


def active_window(trip):
    return trip.desktop.run(["xdotool", "getactivewindow"], check=False).stdout.strip()


def compositor_interfaces(trip):
    """The Wayland compositor's interfaces as its listing tool prints them, or None without one (weston 10 has
    weston-info; later weston, wayland-utils' wayland-info)."""
    for tool in ("wayland-info", "weston-info"):
        if shutil.which(tool, path=trip.desktop.env.get("PATH")):
            listing = trip.desktop.run([tool], check=False).stdout
            if "interface:" not in listing:
                raise JourneyFailure(f"{tool} could not list the compositor's interfaces")
            return listing
    return None


def start_again(trip, first):
    """Starts the game in the first game's folder and waits for it to end; returns its status and time."""
    second = Game(trip.desktop, trip.binary, trip.source, work_dir=first.work_dir)
    second.log_path = os.path.join(trip.desktop.runtime, "second-start.log")
    started = time.monotonic()
    second.launch()
    status = second.wait_for_exit(10)
    elapsed = time.monotonic() - started
    if status is None:
        second.kill()
        raise JourneyFailure(f"the second start in the folder was still running after 10 s:\n{second.output()}")
    return status, elapsed


def run(trip):
    x11 = trip.desktop.display == "x11"
    first = trip.start_game()
    play_button = first.wait_for_button("ゲーム開始")
    if x11:
        first.click(play_button)
    else:
        first.press_action(play_button)
    first.wait_for_screen("game")
    for _ in range(FIRST_SPINS):
        spin(trip, first)
    journey.log(f"the first game played {FIRST_SPINS} spins")

    if x11:
        # What a click on Spin reaches while the first game's window is the only one: its window (or the window
        # manager's frame around it).
        spin_button = first.wait_for_button(game_module.SPIN)
        in_front = first.point_at(spin_button)
    other = trip.start_game()
    journey.log("a game in another folder plays beside it")
    window = first.window_id() if x11 else None
    if x11:
        trip.desktop.run(["xdotool", "windowminimize", window])
        first.wait_until(lambda: window not in first.window_ids(), 10, "the first game's window minimised")
        journey.log("the first game's window is minimised")
    else:
        first.wait_until(lambda: not frame_active(first), 10, "the other game's window in front")
        journey.log("the other game's window is in front")

    before = folder_contents(first.work_dir)
    status, elapsed = start_again(trip, first)
    journey.log(f"the second start in the folder ended with status {status} after {elapsed:.2f} s")
    if status != 0:
        raise JourneyFailure(f"the second start ended with status {status}, not 0")
    if elapsed > SECOND_START_S:
        raise JourneyFailure(f"the second start took {elapsed:.2f} s to end, more than {SECOND_START_S} s")
    if folder_contents(first.work_dir) != before:
        raise JourneyFailure(f"the second start wrote in the folder: {before} became "
                             f"{folder_contents(first.work_dir)}")
    first.check_alive()

    if x11:
        first.wait_until(lambda: window in first.window_ids(), 5, "the first game's window unminimised")
        first.wait_until(lambda: active_window(trip) == window, 5, "the first game's window active")
        # In front too: the other game's window may stand over the first one's until it is raised.
        first.wait_until(lambda: first.point_at(spin_button) == in_front, 5, "the first game's window in front")
        journey.log("the first game's window is unminimised, active and in front")
    else:
        interfaces = compositor_interfaces(trip)
        if interfaces is not None and "xdg_activation_v1" in interfaces:
            first.wait_until(lambda: frame_active(first), 5, "the first game's window active")
            journey.log("the first game's window is active")
        else:
            offers = "cannot be asked" if interfaces is None else "offers no activation protocol (xdg_activation_v1)"
            journey.log(f"note: the compositor {offers}; the first game's window is active: {frame_active(first)}")

    for _ in range(LATER_SPINS):
        spin(trip, first)
    journey.log(f"the first game played {LATER_SPINS} more spins")
    if x11:
        first.close_window_and_expect_success(10, "the first game")
        other.close_window_and_expect_success(10, "the other game")
    else:
        for game in (first, other):
            game.process.send_signal(signal.SIGTERM)
            if game.wait_for_exit(10) != 0:
                raise JourneyFailure(f"SIGTERM ended a game with status {game.process.returncode}")
    spins = first.read_save()["stats"]["total_spins"]
    journey.log(f"the save counts {spins} spins")
    if spins != FIRST_SPINS + LATER_SPINS:
        raise JourneyFailure(f"the save counts {spins} spins, not {FIRST_SPINS + LATER_SPINS}")


journey.main(run)
