"""Closing the window through the window manager ends the game, whatever the player was doing: on each
screen, with a dialog open, during a spin and after a shop journey. Each time the process is gone within
2 s with status 0, and the save file is whole and holds every spin made so far."""

import os
import shutil
import signal
import time

import journey
import play
from game import NO, JourneyFailure

CLOSE_WITHIN_S = 2.0


class Player:
    """Plays one run of the game after another in the same working folder, so that the save carries over."""

    def __init__(self, trip):
        self.trip = trip
        self.work_dir = None
        self.spins = 0
        self.first_purchase = True
        self.hung_server = None

    def start(self):
        game = self.trip.start_game(work_dir=self.work_dir)
        if self.work_dir is None:
            game.own_work_dir = True
            self.work_dir = game.work_dir
        else:
            game.own_work_dir = False
        return game

    def spin(self, game, wait=True):
        play.spin(game, wait)
        self.spins += 1

    def close_and_check(self, game, what):
        game.check_alive()
        closed_at = time.monotonic()
        game.close_window()
        status = game.wait_for_exit(10)
        took = time.monotonic() - closed_at
        self.trip.stop_walkers()
        if status is None and shutil.which("gdb"):
            stacks = self.trip.desktop.run(["gdb", "-p", str(game.process.pid), "-batch", "-ex",
                                            "thread apply all bt 15"], check=False).stdout
            journey.log("--- the game's threads ---\n" + "\n".join(
                line for line in stacks.splitlines() if line.startswith(("#", "Thread"))))
        if status is None:
            game.kill()
            raise JourneyFailure(f"{what}: the process was still running 10 s after its window was closed")
        if status != 0:
            raise JourneyFailure(f"{what}: the process ended with status {game.describe_status()}"
                                 f"\n--- game output ---\n{game.output()}")
        if took > CLOSE_WITHIN_S:
            raise JourneyFailure(f"{what}: the process took {took:.2f} s to end after its window was closed")
        try:
            save = game.read_save()
        except (OSError, ValueError) as error:
            raise JourneyFailure(f"{what}: the save file is not whole: {error}")
        if len(save.get("achievements", {})) != 15 or "stats" not in save:
            raise JourneyFailure(f"{what}: the save file lacks achievements or statistics")
        if save["stats"].get("total_spins") != self.spins:
            raise JourneyFailure(f"{what}: the save file counts {save['stats'].get('total_spins')} spins, "
                                 f"the player made {self.spins}")
        journey.log(f"closed {what}: gone after {took:.2f} s, status 0, save whole")


def on_title(player, game):
    pass


def instructions_open(player, game):
    game.press("ゲーム説明")
    game.press("次へ")
    game.wait_for_button("前へ")


def on_achievement_list(player, game):
    game.press("実績")
    game.wait_for_screen("achievements")


def reset_question_open(player, game):
    on_achievement_list(player, game)
    game.press("実績をリセット")
    game.wait_for_button(NO)


def on_game_screen(player, game):
    game.press("ゲーム開始")
    game.wait_for_screen("game")


def return_question_open(player, game):
    on_game_screen(player, game)
    game.key("Escape")
    game.wait_for_button(NO)


def during_a_spin(player, game):
    on_game_screen(player, game)
    player.spin(game, wait=False)


def after_a_shop_journey(player, game):
    """Spins until a ticket is won, buys 始まった生命 (its first purchase shows the pop-up), then spins five
    times."""
    on_game_screen(player, game)
    for _ in range(40):
        if (play.tickets(game) or 0) >= 1:
            break
        player.spin(game)
    else:
        raise JourneyFailure("no ticket won in 40 spins")
    tile = game.wait_until(
        lambda: next(iter(game.walk(lambda node: node.name.startswith("始まった生命"), limit=1)), None), 5,
        "the tile of 始まった生命")
    game.click(tile)
    button = game.wait_until(lambda: (lambda b: b if b is not None and game.is_enabled(b) else None)(
        game.find_button("購入")), 5, "購入 to be enabled")
    game.click(button)
    if player.first_purchase:
        game.wait_until(lambda: any("実績を解除しました" in name for name in game.labels()), 5,
                        "the pop-up of the first purchase")
        player.first_purchase = False
    for _ in range(5):
        player.spin(game)


def with_the_sound_server_hung(player, game):
    """The sound server stops answering mid-game (stopped, as a crashed or frozen server is): closing must not
    wait for it."""
    on_game_screen(player, game)
    player.spin(game)
    player.hung_server = player.trip.desktop.sound_server_pid()
    os.kill(player.hung_server, signal.SIGSTOP)


CASES = [
    ("on the title screen", on_title, 3),
    ("with the instructions open", instructions_open, 4),
    ("on the achievement list", on_achievement_list, 4),
    ("with the reset question open", reset_question_open, 3),
    ("on the game screen", on_game_screen, 3),
    ("with the return-to-title question open", return_question_open, 4),
    ("during a spin", during_a_spin, 4),
    ("after a shop journey", after_a_shop_journey, 3),
    ("with the sound server hung", with_the_sound_server_hung, 2),
]


def run(trip):
    """With options: only the cases whose name holds the first, each as many times as the second says."""
    player = Player(trip)
    only = trip.options[0] if trip.options else ""
    for what, steps, times in CASES:
        if only not in what:
            continue
        for _ in range(int(trip.options[1]) if len(trip.options) > 1 else times):
            game = player.start()
            player.hung_server = None
            try:
                steps(player, game)
                player.close_and_check(game, what)
            finally:
                if player.hung_server is not None:
                    os.kill(player.hung_server, signal.SIGCONT)


journey.main(run)
