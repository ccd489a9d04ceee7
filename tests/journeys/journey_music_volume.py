"""The music plays at the level of the BGM slider on every track, whatever the way to it: the slider is set
on the title screen (to the level given as the journey's option, 0 or 30), then the game goes through every
track change a player can make, and the recorded sound says how loud each track is.

    journey_music_volume.py --game build/rillmint --source . LEVEL"""

import time

import journey
import play
from game import WINDOW_TITLE, JourneyFailure

# The title at the starting 50 % is the measure: the three tracks are mastered to one loudness (the staff
# roll opens quieter, so it is measured some seconds in).
SETTLE_S = 0.8
MEASURE_S = 1.5
SILENT_RMS = 0.001


def check_level(trip, game, level, at_half, where):
    game.check_alive()
    time.sleep(SETTLE_S)
    heard = trip.desktop.record(MEASURE_S).rms()
    expected = at_half * level / 50.0
    if level == 0:
        good = heard < SILENT_RMS
    else:
        good = 0.5 * expected < heard < 1.4 * expected
    journey.log(f"{where}: RMS {heard:.4f} at BGM {level} (about {expected:.4f} expected)")
    if not good:
        raise JourneyFailure(f"{where}: the music's level is {heard:.4f} with the BGM slider at {level}; "
                             f"about {expected:.4f} expected ({at_half:.4f} at 50)")


def check_silent(trip, game, where):
    game.check_alive()
    time.sleep(SETTLE_S)
    heard = trip.desktop.record(MEASURE_S).rms()
    journey.log(f"{where}: RMS {heard:.4f}, silence expected")
    if heard >= SILENT_RMS:
        raise JourneyFailure(f"{where}: {heard:.4f} heard where the music should be stopped")


def run(trip):
    level = int(trip.options[0]) if trip.options else 30
    game = trip.start_game()
    # The sound effects would mix into the music's measure.
    game.set_slider(1, 0)
    time.sleep(SETTLE_S)
    at_half = trip.desktop.record(MEASURE_S).rms()
    journey.log(f"the title at BGM 50: RMS {at_half:.4f}")
    if at_half < 0.01:
        raise JourneyFailure(f"the title track is not heard at BGM 50 (RMS {at_half:.4f})")

    def heard(where):
        check_level(trip, game, level, at_half, where)

    def go(button, screen):
        game.press(button)
        game.wait_for_screen(screen)

    def achievement_list_and_back(when):
        go("実績", "achievements")
        heard(f"the achievement list {when}")
        go("タイトルへ戻る", "title")
        heard(f"the title after the achievement list {when}")

    game.set_slider(0, level)
    heard("the title after the slider moved")
    go("ゲーム開始", "game")
    heard("a new game")
    game.key("Escape")
    go("Yes", "title")
    heard("the title after Esc → Yes")
    achievement_list_and_back("the first time")

    go("ゲーム開始", "game")
    play.play_to_game_over(game)
    check_silent(trip, game, "the game-over dialog")
    game.press("もう一度遊ぶ")
    game.wait_until(lambda: play.enabled_spin(game), 10, "a new game after もう一度遊ぶ")
    heard("a new game after もう一度遊ぶ")

    play.play_to_game_over(game)
    game.press("スタッフロールへ")
    go("OK", "credits")
    # The roll opens with its quieter bars.
    time.sleep(6)
    heard("the staff roll")
    # A mouse press anywhere on the roll skips it.
    game.click(game.wait_until(lambda: game.find(journey.role("FRAME"), WINDOW_TITLE), 5, "the window"))
    game.wait_for_screen("title")
    heard("the title after the staff roll")
    achievement_list_and_back("after the staff roll")


journey.main(run)
