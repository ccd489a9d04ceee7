"""The game on a Wayland desktop (weston, headless, with the output scale given): it starts drawn by Qt's own
Wayland platform, a game is begun and played through the accessibility tree alone (there is no X server to
send keys through), the spins are heard, the compositor's screenshot shows the game screen, and SIGTERM, as
a desktop's log-out sends it, ends the game with status 0. The screenshot is left in the working folder as
journey_wayland_scale<N>.png.

    journey_wayland.py --game build/rillmint --source . --display wayland --scale 2"""

import os
import signal
import subprocess
import time

import journey
import game as game_module
import play
from game import WINDOW_TITLE, JourneyFailure

WINDOW_SIZE = (1100, 700)
# The game screen's background and the reel cells' face, as the compositor draws them.
GAME_BACKGROUND = "2C3E50"
REEL_FACE = "ECF0F1"


def colour_counts(path):
    """How many pixels of the picture at `path` have each colour, by its hex code."""
    histogram = subprocess.run(["convert", path, "-alpha", "off", "-format", "%c", "histogram:info:-"],
                               capture_output=True, text=True, check=True).stdout
    counts = {}
    for line in histogram.splitlines():
        count, _, rest = line.strip().partition(":")
        colour = rest.split("#")[1][:6] if "#" in rest else None
        if colour:
            counts[colour] = counts.get(colour, 0) + int(count)
    return counts


def spin_heard(trip, game):
    spin = game.wait_until(lambda: play.enabled_spin(game), 10, "Spin to be enabled")
    recorder = trip.desktop.recorder()
    pressed = time.monotonic()
    game.press_action(spin)
    game.wait_until(lambda: not game.is_enabled(spin), 5, "the spin to start")
    game.wait_until(lambda: game.is_enabled(spin), 10, "the spin to end")
    recording = recorder.stop()
    heard = recording.first_sound(after=pressed, threshold=0.05)
    if heard is None:
        raise JourneyFailure("the spin's sound was not heard")
    journey.log(f"a spin, heard {1000 * (recording.moment(heard) - pressed):.0f} ms after the press")


def run(trip):
    if trip.desktop.display != "wayland":
        raise JourneyFailure("this journey runs on a Wayland desktop (--display wayland)")
    scale = trip.desktop.scale
    game = trip.start_game()
    m = game_module.pyatspi

    frame = game.find(m.ROLE_FRAME, WINDOW_TITLE)
    _, _, width, height = frame.queryComponent().getExtents(m.DESKTOP_COORDS)
    journey.log(f"the window: {width} × {height} at output scale {scale}")
    if (width, height) != WINDOW_SIZE:
        raise JourneyFailure(f"the window is {width} × {height}, not {WINDOW_SIZE[0]} × {WINDOW_SIZE[1]}")

    # The music silenced through the slider's value, so that the spins are heard alone.
    slider = game.slider(0)
    slider.queryValue().currentValue = 0
    game.wait_until(lambda: int(round(game.slider(0).queryValue().currentValue)) == 0, 5, "the BGM slider at 0")

    game.press_action(game.wait_for_button("ゲーム開始"))
    game.wait_for_screen("game")
    for _ in range(2):
        spin_heard(trip, game)

    shot = os.path.abspath(f"journey_wayland_scale{scale}.png")
    trip.desktop.screenshot(shot)
    counts = colour_counts(shot)
    window_pixels = WINDOW_SIZE[0] * WINDOW_SIZE[1] * scale * scale
    background = counts.get(GAME_BACKGROUND, 0)
    reels = counts.get(REEL_FACE, 0)
    journey.log(f"the screenshot {shot}: {background} pixels of the game's background, {reels} of the reels'")
    # The game screen's background fills most of the window (two thirds of it; the title screen shows
    # none), and the fifteen reel cells' faces show (a tenth of it).
    if background < 0.4 * window_pixels or reels < 0.05 * window_pixels:
        raise JourneyFailure("the screenshot does not show the game screen")

    game.process.send_signal(signal.SIGTERM)
    status = game.wait_for_exit(10)
    if status != 0:
        raise JourneyFailure(f"SIGTERM ended the game with status {status}, not 0\n{game.output()}")
    journey.log("SIGTERM ended the game with status 0")


journey.main(run)
