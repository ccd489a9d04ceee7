"""Every screen and dialog that a player reaches without a finished game, opened and left 20 times while an
accessibility client reads the game the whole time: the game must never crash for it. The staff roll and the
game-over dialog are walked in the music journeys, which play whole games.

Orca, Debian's screen reader, runs beside the walker where it is installed (the test command installs it);
RILLMINT_JOURNEY_ORCA=0 leaves it out."""

import os
import shutil
import subprocess

import journey
import play
from game import NO, OK, YES

ROUNDS = 20
# How long Orca is given to end on SIGTERM before it is killed.
ORCA_GRACE_SECONDS = 5


def instructions(game, round_number):
    game.press("ゲーム説明")
    for _ in range(3):
        game.press("次へ")
    game.press("前へ")
    game.press("次へ")
    game.press("OK" if round_number % 2 == 0 else "閉じる")
    game.wait_for_screen("title")


def achievement_list(game, round_number):
    game.press("実績")
    game.wait_for_screen("achievements")
    game.press("実績をリセット")
    if round_number % 5 == 0:
        game.press(YES)
        game.press(OK)  # 実績をリセットしました。
    else:
        game.press(NO)
    game.key("Tab", to_window=True)
    game.press(NO)
    game.press("タイトルへ戻る")
    game.wait_for_screen("title")


def a_game(game, round_number, names):
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    wanted = names[round_number % len(names)]
    game.click(game.wait_until(
        lambda: next(iter(game.walk(lambda node: node.name.startswith(wanted), limit=1)), None), 5,
        f"the tile of {wanted}"))
    play.spin(game)
    game.key("Escape")
    game.press(NO)
    game.press("タイトルへ戻る")
    game.press(YES)
    game.wait_for_screen("title")


def processor_seconds(pid):
    """The processor time that the process `pid` has used so far, in seconds."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def end_screen_reader(screen_reader):
    """Ends Orca within a few seconds, whatever state it is in. Debian 12's Orca handles SIGTERM in Python,
    which runs only between the events it is sent: on a desktop where nothing happens any more it never ends
    on it. It also turns a crash of its own into a loop that takes a whole core and leaves SIGTERM unanswered
    for good. Its processor time tells which one it was."""
    if screen_reader.poll() is not None:
        return
    used = processor_seconds(screen_reader.pid)
    screen_reader.terminate()
    try:
        screen_reader.wait(timeout=ORCA_GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        screen_reader.kill()
        screen_reader.wait()
        journey.log(f"Orca did not end within {ORCA_GRACE_SECONDS} s of SIGTERM and was killed; it had used "
                    f"{used:.0f} s of processor time")


def run(trip):
    screen_reader = None
    if os.environ.get("RILLMINT_JOURNEY_ORCA") == "0":
        journey.log("Orca left out (RILLMINT_JOURNEY_ORCA=0)")
    elif not shutil.which("orca"):
        journey.log("Orca is not installed: the walker alone reads the game")
    else:
        screen_reader = subprocess.Popen(["orca", "--replace", "--disable", "speech", "--disable", "braille"],
                                         env=trip.desktop.env, stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
    try:
        names = [item["name"] for item in trip.shop()]
        game = trip.start_game()
        for round_number in range(ROUNDS):
            instructions(game, round_number)
            achievement_list(game, round_number)
            a_game(game, round_number, names)
            journey.log(f"round {round_number + 1} of {ROUNDS}: instructions, achievement list with its "
                        "questions, a game with its questions")
        if screen_reader is not None and screen_reader.poll() is not None:
            journey.log("Orca ended on its own during the journey")
        game.close_window_and_expect_success(5, "the game")
    finally:
        if screen_reader is not None:
            end_screen_reader(screen_reader)


journey.main(run)
