"""The game's sound follows the desktop as a browser's or a media player's does. One case per run:

    restart  the sound server is ended mid-game and started again: the spins go on meanwhile, nothing in
             the game keeps waking up while the server is gone, the music comes back within 2 s of the
             server's return without a screen change, and so does every sound effect; a track started
             while the server is away (a game begun meanwhile) is heard likewise
    device   a second output becomes the default: the music and the effects move to it within 1 s; when it
             is removed, both fall back to the new default
    loop     the title and game tracks loop without a gap or a jump at the loop point (the tracks are a
             steady tone here, so anything but a steady tone in the recording was added by the game)
    load     with both cores busy, 20 effects are each heard whole: as long as their file, no dropout
    hung     the sound server stops answering mid-game (SIGSTOP): the title and a new game still come within
             2 s each; once it answers again (SIGCONT) the music is heard within 2 s, and after a screen change
    unanswered  (with --sound pipewire-off-bus) the sound server leaves the music's sink waiting for good:
             every screen change still comes within 2 s, the spins run, and the window closes with status 0

    journey_sound_follows.py --game build/rillmint --source . CASE"""

import math
import os
import signal
import subprocess
import sys
import tempfile
import time
import wave
import array

import game as game_module
import journey
import play
from game import SPIN, YES, JourneyFailure

RATE = 44100
# The first heard sample counts from this level (of full scale) up.
HEARD = 0.01
RECOVERY_WITHIN_S = 2.0
FOLLOW_WITHIN_S = 1.0
# Wake-ups per second of all the game's threads that an idle game stays under, the server gone.
IDLE_WAKEUPS_PER_S = 60
LOOP_TONE_HZ = 441.0  # 100 samples a period: any gap or jump moves a zero crossing
LOOP_TRACK_S = 2.0  # a whole number of periods: the file loops seamlessly
LOOP_MARK_PERIODS = 5  # the file's first periods, quieter: where the loop points fall in a recording
LOOP_MARK_LEVEL = 0.7
LOOP_WINDOW_MS = 25.0  # around each loop point, where a jump or a gap would be the loop's
EFFECT_TONE_HZ = 1000.0
EFFECT_TONE_MS = 600
EFFECT_LENGTH_SLACK_MS = 10.0
DROPOUT_MS = 1.0


def write_tone(path, frequency, milliseconds, amplitude=0.5, marked_periods=0):
    """A sine tone; with `marked_periods`, its first periods are quieter, so that each start of the file (a
    loop point) can be found in a recording."""
    frames = RATE * milliseconds // 1000
    marked = int(round(marked_periods * RATE / frequency))
    data = array.array("h", (int(round((LOOP_MARK_LEVEL if i < marked else 1.0) * amplitude * 32767
                                       * math.sin(2 * math.pi * frequency * i / RATE)))
                             for i in range(frames)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())


def work_dir_with(source, replaced):
    """A working folder whose sound folder holds the game's own files, except those in `replaced`
    (file name → writer of a stand-in)."""
    work = tempfile.mkdtemp(prefix="rillmint-sound-")
    os.symlink(os.path.join(source, "images"), os.path.join(work, "images"))
    sounds = os.path.join(work, "ZOLsBGM")
    os.mkdir(sounds)
    for name in os.listdir(os.path.join(source, "ZOLsBGM")):
        target = os.path.join(sounds, name)
        if name in replaced:
            replaced[name](target)
        else:
            os.symlink(os.path.join(source, "ZOLsBGM", name), target)
    return work


def wakeups(pid):
    """Context switches of every thread of `pid` so far: each is a wake-up or a preemption."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def quiet_runs(samples, start, end, threshold, longest_allowed):
    """(start, length) of each run of samples quieter than `threshold` (of full scale) between `start` and
    `end` that is longer than `longest_allowed` samples."""
    limit = threshold * 32768
    runs = []
    run_start = None
    for index in range(start, end):
        if abs(samples[index]) <= limit:
            if run_start is None:
                run_start = index
        else:
            if run_start is not None and index - run_start > longest_allowed:
                runs.append((run_start, index - run_start))
            run_start = None
    if run_start is not None and end - run_start > longest_allowed:
        runs.append((run_start, end - run_start))
    return runs


def spin_button(game):
    """The Spin button's accessible object, found once per visit to the game screen (a walk of the tree is
    slow on a busy machine, and the button stays for the screen's life)."""
    button = getattr(game, "spin_button", None)
    try:
        if button is not None and button.getState().contains(game_module.pyatspi.STATE_SHOWING):
            return button
    except Exception:
        pass
    game.spin_button = game.wait_until(lambda: game.find_button(SPIN), 10, "the Spin button")
    return game.spin_button


def press_spin(game):
    """Presses Spin once it is enabled, the pointer already on it; returns the moment of the click."""
    button = spin_button(game)
    game.wait_until(lambda: game.is_enabled(button), 10, "Spin to be enabled")
    x, y = game.centre(button)
    location = game.desktop.run(["xdotool", "getmouselocation", "--shell"]).stdout
    if f"X={x}\n" not in location or f"Y={y}\n" not in location:
        # --sync waits for the pointer to move, which it never does when it is there already.
        game.desktop.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    clicked = time.monotonic()
    game.desktop.run(["xdotool", "click", "1"])
    return clicked


def wait_for_spin_end(game):
    """Until Spin is enabled again (the game-over dialog never comes within these journeys' spins)."""
    button = spin_button(game)
    game.wait_until(lambda: game.is_enabled(button), 10, "the spin to end")


def go_to_title(game):
    game.key("Escape")
    game.press(YES)
    game.wait_for_screen("title")


# -- restart ---------------------------------------------------------------------------------------------------
def music_back(desktop, game):
    """Seconds from the sound server's return until the game's music plays on it (None if not within 4 s),
    and the music's RMS in a second after that."""
    back = time.monotonic()
    # When the music plays again is read off the server (its stream of the game, playing): a recording can
    # not tell, as a fresh null sink hands its monitor's first samples over only some 2 s after it starts.
    recovered = None
    while recovered is None and time.monotonic() - back < 4.0:
        if desktop.playing_streams_of(game.process.pid):
            recovered = time.monotonic() - back
        else:
            time.sleep(0.02)
    # And that it is heard: a second of the music, once the recording runs.
    recorder = desktop.recorder()
    time.sleep(1.5)
    return recovered, recorder.stop().rms(skip_seconds=0.5)


def restart(trip):
    desktop = trip.desktop
    game = trip.start_game(walk=False)
    journey.log(f"streams of the game at the start: {desktop.streams_of(game.process.pid)}")
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    time.sleep(1.0)
    if desktop.record(1.0).rms() < 0.005:
        raise JourneyFailure("the game track is not heard before the restart")
    streams_before = desktop.streams_of(game.process.pid)

    desktop.stop_sound()
    journey.log("the sound server is gone")
    time.sleep(0.5)
    play.spin(game)
    journey.log("a spin went on without the sound server")
    time.sleep(0.5)
    before = wakeups(game.process.pid)
    time.sleep(3.0)
    rate = (wakeups(game.process.pid) - before) / 3.0
    journey.log(f"the game's threads woke {rate:.0f} times a second while the server was gone")

    desktop.start_sound()
    recovered, steady = music_back(desktop, game)
    journey.log("the music came back " + (f"{recovered:.2f} s after the server" if recovered is not None
                                          else "never") + f"; RMS in the second after {steady:.4f}")
    streams_after = desktop.streams_of(game.process.pid)

    # A track started while the server is away: the game's, set when the player starts a game meanwhile.
    go_to_title(game)
    desktop.stop_sound()
    time.sleep(0.5)
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    journey.log("a game was started without the sound server")
    time.sleep(0.5)
    desktop.start_sound()
    started_recovered, started_steady = music_back(desktop, game)
    journey.log("the track started meanwhile came " +
                (f"{started_recovered:.2f} s after the server" if started_recovered is not None else "never") +
                f"; RMS in the second after {started_steady:.4f}")
    journey.log(f"streams of the game: {streams_before} before the restart, {streams_after} after")

    # The effects alone: the music at 0 on the title screen, then a spin after another restart.
    go_to_title(game)
    game.set_slider(0, 0)
    desktop.stop_sound()
    time.sleep(1.0)
    desktop.start_sound()
    back_again = time.monotonic()
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    time.sleep(max(0.0, back_again + RECOVERY_WITHIN_S - time.monotonic()))
    recorder = desktop.recorder()
    asked = press_spin(game)
    time.sleep(1.0)
    recording = recorder.stop()
    first = recording.first_sound(after=asked, threshold=HEARD)
    effect_after = recording.moment(first) - asked if first is not None else None
    journey.log("the spin's sound after the second restart: " +
                (f"heard {effect_after * 1000:.0f} ms after the press" if effect_after is not None
                 else "not heard"))
    wait_for_spin_end(game)

    faults = []
    if rate > IDLE_WAKEUPS_PER_S:
        faults.append(f"the game woke {rate:.0f} times a second while the server was gone")
    if recovered is None or recovered > RECOVERY_WITHIN_S or steady < 0.005:
        faults.append("the music did not come back within 2 s of the server's return"
                      + (f" (first heard after {recovered:.2f} s, then RMS {steady:.4f})"
                         if recovered is not None else ""))
    if started_recovered is None or started_recovered > RECOVERY_WITHIN_S or started_steady < 0.005:
        faults.append("a track started while the server was away was not heard within 2 s of its return"
                      + (f" (first heard after {started_recovered:.2f} s, then RMS {started_steady:.4f})"
                         if started_recovered is not None else ""))
    if streams_after < streams_before:
        faults.append(f"the game had {streams_before} streams before the restart and {streams_after} after")
    if effect_after is None or effect_after > 0.5:
        faults.append("the spin's sound is not heard 2 s after the server's return")
    if faults:
        raise JourneyFailure("; ".join(faults))


# -- device ----------------------------------------------------------------------------------------------------
HEADPHONES = "headphones"


def follow(trip, game, to_sink, from_sink, change, what):
    """Runs `change` with both sinks recorded; returns seconds from the change to the first sound on
    `to_sink`, having checked that `from_sink` fell silent."""
    desktop = trip.desktop
    to_recorder = desktop.recorder(to_sink)
    from_recorder = desktop.recorder(from_sink) if from_sink else None
    time.sleep(0.3)
    changed = time.monotonic()
    change()
    time.sleep(FOLLOW_WITHIN_S + 1.5)
    heard = to_recorder.stop()
    first = heard.first_sound(after=changed, threshold=HEARD)
    took = heard.moment(first) - changed if first is not None else None
    tail = heard.peak(heard.index_at(changed + FOLLOW_WITHIN_S))
    left = None
    if from_recorder is not None:
        old = from_recorder.stop()
        left = old.peak(old.index_at(changed + FOLLOW_WITHIN_S))
    journey.log(f"{what}: heard on {to_sink} " + (f"{took:.2f} s after the change" if took is not None
                                                  else "never") + f" (peak {tail:.3f} a second on)"
                + (f"; {from_sink} peak after a second {left:.3f}" if left is not None else ""))
    if took is None or took > FOLLOW_WITHIN_S or tail < 0.02:
        raise JourneyFailure(f"{what}: the sound did not move to {to_sink} within {FOLLOW_WITHIN_S} s")
    if left is not None and left > 0.002:
        raise JourneyFailure(f"{what}: still heard on {from_sink} a second after the change")
    return took


def spin_heard(trip, game, sink, other, what):
    """Presses Spin; the spin's sound must be heard on `sink` and not on `other`."""
    desktop = trip.desktop
    recorder = desktop.recorder(sink)
    other_recorder = desktop.recorder(other) if other else None
    time.sleep(0.2)
    asked = press_spin(game)
    time.sleep(0.8)
    heard = recorder.stop()
    first = heard.first_sound(after=asked, threshold=HEARD)
    elsewhere = other_recorder.stop().peak() if other_recorder else 0.0
    journey.log(f"{what}: the spin's sound on {sink} " +
                (f"{(heard.moment(first) - asked) * 1000:.0f} ms after the press" if first is not None
                 else "not heard") + (f"; peak on {other} {elsewhere:.3f}" if other else ""))
    wait_for_spin_end(game)
    if first is None or heard.moment(first) - asked > 0.5:
        raise JourneyFailure(f"{what}: the spin's sound is not heard on {sink}")
    if elsewhere > 0.002:
        raise JourneyFailure(f"{what}: the spin's sound is still heard on {other}")


def device(trip):
    desktop = trip.desktop
    # The game starts with headphones as the default output, then the speakers become the default.
    module = desktop.add_sink(HEADPHONES)
    desktop.set_default_sink(HEADPHONES)
    game = trip.start_game(walk=False)
    time.sleep(1.0)
    took = [follow(trip, game, desktop.SINK, HEADPHONES, lambda: desktop.set_default_sink(desktop.SINK),
                   "the title track, the speakers made the default"),
            follow(trip, game, HEADPHONES, desktop.SINK, lambda: desktop.set_default_sink(HEADPHONES),
                   "the title track, the headphones made the default again"),
            follow(trip, game, desktop.SINK, None, lambda: desktop.remove_sink(module),
                   "the title track, the headphones removed")]

    # The effects alone: the music at 0.
    game.set_slider(0, 0)
    module = desktop.add_sink(HEADPHONES)
    desktop.set_default_sink(HEADPHONES)
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    time.sleep(FOLLOW_WITHIN_S)
    spin_heard(trip, game, HEADPHONES, desktop.SINK, "headphones plugged in and made the default")
    desktop.set_default_sink(desktop.SINK)
    time.sleep(FOLLOW_WITHIN_S)
    spin_heard(trip, game, desktop.SINK, HEADPHONES, "the speakers made the default")
    desktop.set_default_sink(HEADPHONES)
    time.sleep(FOLLOW_WITHIN_S)
    spin_heard(trip, game, HEADPHONES, desktop.SINK, "the headphones made the default again")
    desktop.remove_sink(module)
    time.sleep(FOLLOW_WITHIN_S)
    spin_heard(trip, game, desktop.SINK, None, "the headphones removed")
    journey.log("the music followed each change after " + ", ".join(f"{t:.2f} s" for t in took))


# -- loop ------------------------------------------------------------------------------------------------------
def loop_faults(recording, what):
    """The recording of a steady tone whose file starts with a few quieter periods: the loop points (where
    those periods come round again), the worst misplaced zero crossing around them (a jump or a gap), in
    milliseconds, and the longest quiet stretch anywhere. Only crossings near a loop point count: a busy
    machine may delay the whole stream elsewhere, which is no loop's doing."""
    samples = recording.samples
    period = RATE / LOOP_TONE_HZ
    crossings = []
    for index in range(1, len(samples)):
        if samples[index - 1] < 0 <= samples[index]:
            fraction = -samples[index - 1] / (samples[index] - samples[index - 1])
            crossings.append(index - 1 + fraction)
    if len(crossings) < 10:
        raise JourneyFailure(f"{what}: the track is not heard")
    # Each period's loudness; a loop point is where the quieter periods begin.
    peaks = [max(abs(samples[i]) for i in range(int(a), int(b))) for a, b in zip(crossings, crossings[1:])]
    loud = sorted(peaks)[len(peaks) // 2]
    quiet = [peak < loud * (1 + LOOP_MARK_LEVEL) / 2 for peak in peaks]
    loop_points = [crossings[i] for i in range(1, len(quiet)) if quiet[i] and not quiet[i - 1]]
    window = LOOP_WINDOW_MS / 1000 * RATE
    # Leave out the first and last periods (the recording's own start and end).
    misplaced = [(abs(b - a - period), b) for a, b in zip(crossings[1:-2], crossings[2:-1])
                 if any(abs(b - point) <= window for point in loop_points)]
    worst, where = max(misplaced, default=(0.0, 0.0))
    gaps = quiet_runs(samples, int(crossings[1]), int(crossings[-2]), 0.02, int(0.001 * RATE))
    longest = max((length for _, length in gaps), default=0) / RATE * 1000
    return [point / RATE for point in loop_points], worst / RATE * 1000, longest, where / RATE


def loop(trip):
    def marked_tone(path):
        write_tone(path, LOOP_TONE_HZ, int(LOOP_TRACK_S * 1000), marked_periods=LOOP_MARK_PERIODS)
    tracks = {"294_long_BPM88.mp3": marked_tone, "441_long_BPM100.mp3": marked_tone}
    work = work_dir_with(trip.source, tracks)
    game = trip.start_game(work_dir=work, walk=False)
    game.own_work_dir = True
    faults = []
    for what in ("the title track", "the game track"):
        if what == "the game track":
            game.press("ゲーム開始")
            game.wait_for_screen("game")
        # The first seconds after start-up are the game's busiest: the title is heard after them.
        time.sleep(4.0 if what == "the title track" else 0.5)
        # Three loop points.
        recording = trip.desktop.recorder()
        time.sleep(3 * LOOP_TRACK_S + 0.3)
        points, worst, longest, where = loop_faults(recording.stop(), what)
        journey.log(f"{what}: loop points at " + ", ".join(f"{point:.3f} s" for point in points)
                    + f"; worst misplaced zero crossing near them {worst:.2f} ms ({where:.2f} s into the "
                    f"recording), longest silence {longest:.2f} ms")
        if len(points) < 2:
            faults.append(f"{what}: its loop points are not heard ({len(points)} found in "
                          f"{3 * LOOP_TRACK_S + 0.3:.1f} s)")
        elif worst > 0.1 or longest > 0:
            faults.append(f"{what} jumps or falls silent at its loop point (a crossing {worst:.2f} ms off, "
                          f"{longest:.2f} ms of silence)")
    if faults:
        raise JourneyFailure("; ".join(faults))


# -- load ------------------------------------------------------------------------------------------------------
def load(trip):
    # The spin's sound is a steady tone; a win's, at the spin's end, a short one, over before the next spin.
    work = work_dir_with(trip.source, {
        "カーソル移動4.mp3": lambda path: write_tone(path, EFFECT_TONE_HZ, EFFECT_TONE_MS),
        "電子ルーレット停止ボタンを押す.mp3": lambda path: write_tone(path, 2 * EFFECT_TONE_HZ, 100)})
    game = trip.start_game(work_dir=work, walk=False)
    game.own_work_dir = True
    game.set_slider(0, 0)  # the music would mix in
    game.press("ゲーム開始")
    game.wait_for_screen("game")
    busy = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(2)]
    lengths = []
    faults = []
    try:
        for turn in range(20):
            recorder = trip.desktop.recorder()
            time.sleep(0.1)
            asked = press_spin(game)
            time.sleep(EFFECT_TONE_MS / 1000 + 0.5)
            recording = recorder.stop()
            wait_for_spin_end(game)
            time.sleep(0.3)
            first = recording.first_sound(after=asked, threshold=HEARD)
            if first is None:
                faults.append(f"effect {turn}: not heard")
                continue
            # The end: the last loud sample before 50 ms of quiet.
            end = first
            quiet_for = int(0.05 * RATE)
            limit = HEARD * 32768
            for index in range(first, len(recording.samples)):
                if abs(recording.samples[index]) > limit:
                    end = index
                elif index - end > quiet_for:
                    break
            length = (end - first) / RATE * 1000
            dropouts = quiet_runs(recording.samples, first, end, HEARD, int(DROPOUT_MS / 1000 * RATE))
            lengths.append(length)
            note = f"effect {turn}: {length:.1f} ms"
            if dropouts:
                note += ", dropouts " + ", ".join(f"{(start - first) / RATE * 1000:.0f} ms in for "
                                                  f"{size / RATE * 1000:.1f} ms" for start, size in dropouts)
            journey.log(note)
            if abs(length - EFFECT_TONE_MS) > EFFECT_LENGTH_SLACK_MS or dropouts:
                faults.append(note)
    finally:
        for process in busy:
            process.kill()
            process.wait()
    if lengths:
        journey.log(f"effects' lengths under load: {min(lengths):.1f} to {max(lengths):.1f} ms "
                    f"(the file {EFFECT_TONE_MS} ms)")
    if faults:
        raise JourneyFailure("effects broken up under load: " + "; ".join(faults))


# -- unanswered ------------------------------------------------------------------------------------------------
SCREEN_CHANGE_WITHIN_S = 2.0


def timed_screen_change(game, change, screen, what):
    started = time.monotonic()
    change()
    game.wait_for_screen(screen, timeout=30)
    took = time.monotonic() - started
    journey.log(f"{what}: {took:.2f} s")
    if took > SCREEN_CHANGE_WITHIN_S:
        raise JourneyFailure(f"{what} took {took:.2f} s, the window waiting on the sound server")


def music_heard_again(desktop, game, what):
    recovered, steady = music_back(desktop, game)
    journey.log(f"{what}: the music played " + (f"{recovered:.2f} s after" if recovered is not None else "never")
                + f"; RMS in the second after {steady:.4f}")
    if recovered is None or recovered > RECOVERY_WITHIN_S or steady < 0.005:
        raise JourneyFailure(f"{what}: the music was not heard within {RECOVERY_WITHIN_S:.0f} s")


def hung(trip):
    desktop = trip.desktop
    game = trip.start_game()
    timed_screen_change(game, lambda: game.press("ゲーム開始"), "game", "a game begun")
    server = desktop.sound_server_pid()
    os.kill(server, signal.SIGSTOP)
    journey.log("the sound server stopped answering")
    try:
        timed_screen_change(game, lambda: go_to_title(game), "title", "back to the title, the server hung")
        timed_screen_change(game, lambda: game.press("ゲーム開始"), "game", "a game begun, the server hung")
    finally:
        os.kill(server, signal.SIGCONT)
    music_heard_again(desktop, game, "the server answering again")
    timed_screen_change(game, lambda: go_to_title(game), "title", "back to the title")
    music_heard_again(desktop, game, "the title after that")
    game.close_window_and_expect_success(5, "the game")


def unanswered(trip):
    if trip.desktop.sound != "pipewire-off-bus":
        raise JourneyFailure("this case runs with --sound pipewire-off-bus")
    game = trip.start_game()
    for round_number in range(3):
        timed_screen_change(game, lambda: game.press("ゲーム開始"), "game", f"round {round_number + 1}: a game begun")
        press_spin(game)
        wait_for_spin_end(game)
        timed_screen_change(game, lambda: go_to_title(game), "title", f"round {round_number + 1}: back to the title")
    game.close_window_and_expect_success(5, "the game")
    journey.log("the window closed, status 0")


CASES = {"restart": restart, "device": device, "loop": loop, "load": load, "hung": hung,
         "unanswered": unanswered}


def run(trip):
    if not trip.options or trip.options[0] not in CASES:
        raise JourneyFailure(f"name a case: {', '.join(CASES)}")
    CASES[trip.options[0]](trip)


journey.main(run)
