"""What every journey shares: its arguments, a private desktop, the game, and an accessibility client that
walks the game's tree for as long as the game runs.

A journey module defines `run(journey)` and ends with `journey.main(run)`. It is started as
    /usr/bin/python3 tests/journeys/journey_NAME.py --game build/rillmint --source .
and exits 0 when the journey held, 1 with the reason when it did not."""

import argparse
import json
import os
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import Desktop  # noqa: E402
from game import Game, JourneyFailure  # noqa: E402

WALKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "walker.py")


class Journey:
    def __init__(self, desktop, arguments):
        self.desktop = desktop
        self.binary = os.path.abspath(arguments.game)
        self.source = os.path.abspath(arguments.source)
        self.options = arguments.options
        self.games = []
        self.walkers = []

    def start_game(self, work_dir=None, walk=True, extra_env=None):
        """Starts the game on the title screen; with `walk`, an accessibility client reads its tree all the
        while."""
        game = Game(self.desktop, self.binary, self.source, work_dir=work_dir, extra_env=extra_env)
        self.games.append(game)
        game.start()
        if walk:
            self.walkers.append(subprocess.Popen([sys.executable, WALKER, str(game.process.pid)],
                                                 env=self.desktop.env, stdout=subprocess.PIPE,
                                                 stderr=subprocess.STDOUT, text=True))
        return game

    def shop(self):
        """The shop's items as the game sells them, in the order of its tiles: the dicts (name, cost, desc,
        ...) that the build lists beside the game from the game's own table (shop.json)."""
        path = os.path.join(os.path.dirname(self.binary), "shop.json")
        if not os.path.exists(path):
            raise JourneyFailure(f"no {path}: the build lists the shop beside the game (rillmint-shop)")
        with open(path, encoding="utf-8") as listed:
            return json.load(listed)

    def stop_walkers(self):
        for walker in self.walkers:
            if walker.poll() is None:
                walker.terminate()
            try:
                output, _ = walker.communicate(timeout=10)
            except subprocess.TimeoutExpired:
                walker.kill()
                output, _ = walker.communicate()
            if output.strip():
                print(output.strip().splitlines()[-1])
        self.walkers = []

    def close(self):
        self.stop_walkers()
        for game in self.games:
            game.cleanup()


def role(name):
    """A role of the accessibility tree by its name, such as role("FRAME")."""
    import pyatspi
    return getattr(pyatspi, "ROLE_" + name)


def log(message):
    print(f"[{time.strftime('%H:%M:%S')}] {message}", flush=True)


def main(run):
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--screen", default="1920x1080")
    parser.add_argument("--sound", choices=Desktop.SOUND_SERVERS, default="pulseaudio")
    parser.add_argument("--display", choices=Desktop.DISPLAYS, default="x11")
    parser.add_argument("--scale", type=int, default=1, help="the Wayland output's scale")
    parser.add_argument("options", nargs="*", help="the journey's own settings")
    arguments = parser.parse_args()
    status = 0
    with Desktop(arguments.screen, sound=arguments.sound, display=arguments.display,
                 scale=arguments.scale) as desktop:
        desktop.activate_environment()
        journey = Journey(desktop, arguments)
        try:
            run(journey)
            log("the journey held")
        except JourneyFailure as failure:
            log(f"FAILED: {failure}")
            # Where in the journey it failed: the steps of the journey's own scripts.
            steps = [frame for frame in traceback.extract_tb(failure.__traceback__)
                     if os.path.basename(frame.filename).startswith(("journey_", "play"))]
            for frame in steps:
                log(f"  at {os.path.basename(frame.filename)}:{frame.lineno} {frame.line}")
            status = 1
        except Exception:
            traceback.print_exc()
            status = 1
        finally:
            journey.close()
    sys.exit(status)
