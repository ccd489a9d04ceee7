"""The music plays at the level of the BGM slider on every track, whatever the way to it: in one game, the
slider is set on the title screen to each level given as the journey's options in turn (30, then 0), and at
each level the game goes through the track changes that a player can make; the recorded sound says how loud
each track is.

    journey_music_volume.py --game build/rillmint --source . LEVEL [LEVEL ...]"""

import time

import journey
import play
from game import OK, WINDOW_TITLE, YES, JourneyFailure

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


def measure_title_at_half(trip, game):
    """The title track's loudness at the starting 50 %, with the sound effects silenced (they would mix into
    every measure)."""
    game.set_slider(1, 0)
    time.sleep(SETTLE_S)
    at_half = trip.desktop.record(MEASURE_S).rms()
    journey.log(f"the title at BGM 50: RMS {at_half:.4f}")
    if at_half < 0.01:
        raise JourneyFailure(f"the title track is not heard at BGM 50 (RMS {at_half:.4f})")
    return at_half


def every_track_at(trip, game, level, at_half, after_game_over):
    """From the title: the slider to `level`, then every way to every track. The last game over is
    answered with `after_game_over` ("retry" or "credits"), the one before it with the other."""

    def heard(where):
        check_level(trip, game, level, at_half, f"{where} at {level}")

    def go(button, screen):
        game.press(button)
        game.wait_for_screen(screen)

    def achievement_list_and_back():
        go("実績", "achievements")
        heard("the achievement list")
        go("タイトルへ戻る", "title")
        heard("the title after the achievement list")

    game.set_slider(0, level)
    heard("the title after the slider moved")
    go("ゲーム開始", "game")
    heard("a new game")
    game.key("Escape")
    go(YES, "title")
    heard("the title after Esc → はい")
    achievement_list_and_back()

    go("ゲーム開始", "game")
    for answer in after_game_over:
        play.play_to_game_over(game)
        check_silent(trip, game, f"the game-over dialog at {level}")
        if answer == "retry":
            game.press("もう一度遊ぶ")
            game.wait_until(lambda: play.enabled_spin(game), 10, "a new game after もう一度遊ぶ")
            heard("a new game after もう一度遊ぶ")
        else:
            game.press("スタッフロールへ")
            go(OK, "credits")
            # The roll opens with its quieter bars.
            time.sleep(6)
            heard("the staff roll")
            # A mouse press anywhere on the roll skips it.
            game.click(game.wait_until(lambda: game.find(journey.role("FRAME"), WINDOW_TITLE), 5, "the window"))
            game.wait_for_screen("title")
            heard("the title after the staff roll")
            achievement_list_and_back()


def run(trip):
    levels = [int(option) for option in trip.options] or [30, 0]
    game = trip.start_game()
    at_half = measure_title_at_half(trip, game)
    for index, level in enumerate(levels):
        # Each level ends on the title, for the next one. The first plays two games to the end, a retry and
        # then the staff roll; the others one, to the staff roll (the retry at every level is
        # test_audio's).
        every_track_at(trip, game, level, at_half, ["retry", "credits"] if index == 0 else ["credits"])


journey.main(run)
