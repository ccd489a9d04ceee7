"""The title's controls come up within 2 s of the start whatever the picture files hold: the pictures as
shipped, none at all, random bytes, files cut short halfway, and decompression bombs (a PNG file of about a
megabyte whose header claims 20000 × 20000 pixels, 1.2 GB once inflated) in place of every picture, the
icon's among them. Each start is timed from the launch to the moment the accessibility tree shows the
title's ゲーム開始, then the game is closed through the window manager and must end with status 0.

    journey_pictures.py --game build/rillmint --source .
    journey_pictures.py --game build/rillmint --source . bomb"""

import os
import shutil
import struct
import tempfile
import time
import zlib

import game as game_module
import journey
from game import Game, JourneyFailure

TITLE_CONTROLS_S = 2.0
CASES = ("shipped", "missing", "random", "cut short", "bomb")
# Where a picture is missing or refused, the title shows the game's name in its place.
LOGO_TEXT = "Rillmint"


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png_bomb(width, height):
    """A valid PNG file of `width` × `height` black pixels (8-bit RGB). After a full flush deflate starts
    afresh, so every further megabyte of zeros deflates to the same bytes, which are repeated; the rest is a
    raw stream of its own, and the checksum of zeros is worked out."""
    total = (1 + 3 * width) * height
    megabyte = 1 << 20
    chunks, rest = divmod(total, megabyte)
    compressor = zlib.compressobj(9)
    first = compressor.compress(bytes(megabyte)) + compressor.flush(zlib.Z_FULL_FLUSH)
    again = compressor.compress(bytes(megabyte)) + compressor.flush(zlib.Z_FULL_FLUSH)
    raw = zlib.compressobj(9, zlib.DEFLATED, -15)
    tail = raw.compress(bytes(rest)) + raw.flush(zlib.Z_FINISH)
    data = first + again * (chunks - 1) + tail + struct.pack(">I", (total % 65521) << 16 | 1)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header) + _chunk(b"IDAT", data) + _chunk(b"IEND", b"")


def ico_of(picture):
    """An ICO file holding the PNG file `picture`, whose directory says 256 × 256."""
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 0, 0, 0, 0, 1, 32, len(picture), 22) + picture


def picture_folder(source, case, into):
    """Makes `into`/images hold the case's pictures, under the shipped names."""
    shipped = os.path.join(source, "images")
    target = os.path.join(into, "images")
    if case == "shipped":
        os.symlink(shipped, target)
        return
    if case == "missing":
        # An empty folder: the game's driver links the shipped pictures only where there is none.
        os.makedirs(target)
        return
    bomb = os.path.join(into, "bomb.png")
    with open(bomb, "wb") as out:
        out.write(png_bomb(20000, 20000))
    for folder, _, names in os.walk(shipped):
        os.makedirs(os.path.join(target, os.path.relpath(folder, shipped)), exist_ok=True)
        for name in names:
            original = os.path.join(folder, name)
            path = os.path.join(target, os.path.relpath(original, shipped))
            with open(original, "rb") as data:
                content = data.read()
            if case == "random":
                content = os.urandom(len(content))
            elif case == "cut short":
                content = content[: len(content) // 2]
            elif name.endswith(".ico"):
                with open(bomb, "rb") as data:
                    content = ico_of(data.read())
            else:
                os.link(bomb, path)
                continue
            with open(path, "wb") as out:
                out.write(content)
    os.remove(bomb)


def title_controls_after(trip, case):
    """Starts the game in a folder whose pictures are the case's; the seconds until the title's controls
    show, and whether the logo's place shows the game's name."""
    folder = tempfile.mkdtemp(prefix="rillmint-pictures-", dir=trip.desktop.runtime)
    picture_folder(trip.source, case, folder)
    game = Game(trip.desktop, trip.binary, trip.source, work_dir=folder)
    trip.games.append(game)
    started = time.monotonic()
    game.launch()
    game_module._import_pyatspi()
    game.wait_until(lambda: game.find_button("ゲーム開始"), 60, "the title's controls")
    elapsed = time.monotonic() - started
    name_shown = LOGO_TEXT in game.labels()
    game.wait_until(lambda: game.window_id() is not None, 10, "the game's window")
    game.close_window_and_expect_success(10, f"the game with {case} pictures")
    shutil.rmtree(folder, ignore_errors=True)
    return elapsed, name_shown


def run(trip):
    cases = trip.options or CASES
    slow = []
    for case in cases:
        if case not in CASES:
            raise JourneyFailure(f"no such case: {case!r} (the cases: {', '.join(CASES)})")
        elapsed, name_shown = title_controls_after(trip, case)
        journey.log(f"{case}: the title's controls after {elapsed:.2f} s; "
                    f"the logo's place {'shows the name' if name_shown else 'shows a picture'}")
        if elapsed > TITLE_CONTROLS_S:
            slow.append(f"{case} ({elapsed:.2f} s)")
        if case in ("missing", "random", "bomb") and not name_shown:
            raise JourneyFailure(f"with {case} pictures the title shows no name in the logo's place")
    if slow:
        raise JourneyFailure(f"the title's controls took more than {TITLE_CONTROLS_S} s with: {', '.join(slow)}")


journey.main(run)
