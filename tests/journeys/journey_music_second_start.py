"""Every start of the game plays at its own levels, the music at 50 and the sound effects at 100, whatever the
sound server remembers of the last run: PipeWire's session manager keeps each program's last stream volume
and gives it to the program's new streams (run with --sound pipewire, as Debian 12's GNOME desktop plays
sound). A first run moves the BGM slider to 30 and the SE slider to 0 and changes track; then the session
manager is left remembering 30 for each of the game's names, as a mixer would leave it. A second start must
be back at 50 and 100 on the server, both as its streams open and a couple of seconds later (the session
manager's restore can come after a stream is ready), and in what is heard; the sliders must still set the
level.

    journey_music_second_start.py --game build/rillmint --source . --sound pipewire"""

import time

import journey
import play
from game import JourneyFailure

SETTLE_S = 0.8
MEASURE_S = 1.5
SILENT_RMS = 0.001
REMEMBERED = 0.3
MUSIC_STREAM = "Playback Stream"
EFFECT_STREAM = "sound effect"


def check_server_levels(trip, game, music, effects, where):
    """The server's own volume of the game's music stream and of each effect stream."""
    def both_open():
        found = trip.desktop.stream_volumes_of(game.process.pid)
        return found if MUSIC_STREAM in found and EFFECT_STREAM in found else None

    volumes = game.wait_until(both_open, 10, "the game's streams on the sound server")
    journey.log(f"{where}: the server plays the music at {volumes[MUSIC_STREAM]} and the effects at "
                f"{volumes[EFFECT_STREAM]}")
    wrong = [(name, level, expected) for name, expected in ((MUSIC_STREAM, music), (EFFECT_STREAM, effects))
             for level in volumes[name] if abs(level - expected) > 0.01]
    if wrong:
        raise JourneyFailure(f"{where}: the server plays " + ", ".join(
            f"the {'music' if name == MUSIC_STREAM else 'effects'} at {level:.2f}, not {expected:.2f}"
            for name, level, expected in wrong))


def check_levels_left_alone(trip, game):
    """Each of the game's streams asks the session manager to leave its level alone: where the session manager
    honours it (WirePlumber 0.5), a remembered level never lands on the stream, not even after the game has set
    its own, a race too rare for the levels' checks to be sure to catch."""
    asked = trip.desktop.stream_property_of(game.process.pid, "state.restore-props")
    journey.log(f"the streams' state.restore-props: {asked}")
    left = [name for name, values in asked.items() for value in values if value != "false"]
    if left:
        raise JourneyFailure(f"the game's streams {', '.join(sorted(set(left)))} let the session manager restore "
                             "their levels")


def loudness(trip, game, where):
    game.check_alive()
    time.sleep(SETTLE_S)
    heard = trip.desktop.record(MEASURE_S).rms()
    journey.log(f"{where}: RMS {heard:.4f}")
    return heard


def check_near(heard, expected, where):
    if not 0.7 * expected < heard < 1.4 * expected:
        raise JourneyFailure(f"{where}: RMS {heard:.4f}, about {expected:.4f} expected")


def first_run(trip):
    game = trip.start_game()
    check_server_levels(trip, game, 0.5, 1.0, "a first start")
    check_levels_left_alone(trip, game)
    at_half = loudness(trip, game, "the title at BGM 50")
    if at_half < 0.01:
        raise JourneyFailure(f"the title track is not heard at BGM 50 (RMS {at_half:.4f})")
    game.set_slider(1, 0)
    game.set_slider(0, 30)
    check_server_levels(trip, game, 0.3, 0.0, "the sliders at 30 and 0")
    check_near(loudness(trip, game, "the title at BGM 30"), at_half * 30 / 50, "the title at BGM 30")
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    # The three tracks are mastered to one loudness.
    check_near(loudness(trip, game, "a new game at BGM 30"), at_half * 30 / 50, "a new game at BGM 30")
    check_server_levels(trip, game, 0.3, 0.0, "a new game")
    names = trip.desktop.application_names_of(game.process.pid)
    game.close_window_and_expect_success(10, "the first run")
    if trip.desktop.sound == "pipewire":
        for name in names:
            trip.desktop.remember_level(name, REMEMBERED)
        journey.log(f"the session manager remembers {REMEMBERED} for {', '.join(names)}")
    return at_half


def second_run(trip, at_half):
    game = trip.start_game()
    check_server_levels(trip, game, 0.5, 1.0, "the second start")
    # Measured at the same moment of the title track as the first run's measure.
    check_near(loudness(trip, game, "the title at BGM 50 again"), at_half, "the title at BGM 50 again")
    check_server_levels(trip, game, 0.5, 1.0, "a moment after the second start")

    game.set_slider(0, 0)
    if loudness(trip, game, "the title at BGM 0") >= SILENT_RMS:
        raise JourneyFailure("the title is heard with the BGM slider at 0")
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    if loudness(trip, game, "a new game at BGM 0") >= SILENT_RMS:
        raise JourneyFailure("a new game is heard with the BGM slider at 0")

    # The music silent, the spin's sound alone is heard: at the effects' 100, although the server remembers 0.
    recorder = trip.desktop.continuous or trip.desktop.recorder()
    pressed = time.monotonic()
    play.spin(game, wait=False)
    time.sleep(1.0)
    spin_sound = recorder.between(pressed, pressed + 1.0)
    if recorder is not trip.desktop.continuous:
        recorder.stop()
    journey.log(f"a spin: its sound peaks at {spin_sound.peak():.3f}")
    if spin_sound.peak() < 0.05:
        raise JourneyFailure(f"the spin's sound is not heard (peak {spin_sound.peak():.4f}) with the SE slider "
                             "at 100")
    game.close_window_and_expect_success(10, "the second run")


def run(trip):
    if trip.desktop.sound != "pipewire":
        journey.log("note: only PipeWire's session manager remembers stream volumes")
    at_half = first_run(trip)
    second_run(trip, at_half)


journey.main(run)
