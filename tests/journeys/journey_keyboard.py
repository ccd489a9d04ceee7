"""A whole game with the keyboard alone, through real key events on the X server: Space on the title starts
a game, Space spins again and again wherever the focus went, Tab and Space select the cheapest item and buy
it, which gives the focus back to Spin, the game-over dialog is answered by keys, and Esc then はい leads
back to the title.

    /usr/bin/python3 tests/journeys/journey_keyboard.py --game build/rillmint --source ."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journey  # noqa: E402
import game as game_module  # noqa: E402
from game import SPIN, YES, JourneyFailure  # noqa: E402

CHEAPEST_TILE = "始まった生命、引換券1枚"
BOUGHT = "『始まった生命』を購入しました！"
GAME_OVER_TEXT = "期限までにノルマを達成できませんでした。"
CONFIRM_TEXT = "タイトル画面に戻りますか？"


def tickets(game):
    line = game.status_line() or ""
    found = re.search(r"引換券: (-?\d+)枚", line)
    return int(found.group(1)) if found else None


def spins_left(game):
    found = re.search(r"期限: (-?\d+)", game.status_line() or "")
    return int(found.group(1)) if found else None


def dialog_text(game, words):
    """The text of a showing dialog that contains `words`, if one shows."""
    for name in game.labels():
        if words in name:
            return name
    return None


def focused_name(game):
    node = game.focused()
    return node.name if node is not None else None


def spin_by_space(game):
    """One Space, then the end of the spin it started: Spin comes back, or a dialog ends the game."""
    before = spins_left(game)
    game.key("space")
    game.wait_until(lambda: spins_left(game) != before or dialog_text(game, GAME_OVER_TEXT), 10,
                    "the spin that Space started")
    game.wait_until(lambda: dialog_text(game, GAME_OVER_TEXT) or game.is_enabled(game.find_button(SPIN)), 10,
                    "the end of the spin")


def answer_by_keys(game, button):
    """Tabs through the open dialog to `button` and presses Space."""
    m = game_module.pyatspi
    game.tab_to(button, role=m.ROLE_PUSH_BUTTON)
    game.key("space")


def run(journey_):
    game = journey_.start_game()
    m = game_module.pyatspi

    journey.log("the title: ゲーム開始 holds the focus and Space starts a game")
    game.wait_until(lambda: game.focused().name == "ゲーム開始", 10, "the focus on ゲーム開始")
    game.key("space")
    game.wait_for_screen("game")
    game.wait_until(lambda: spins_left(game) == 50, 10, "a fresh game")

    journey.log("ten spins by Space, and as many more as the first ticket takes")
    spins = 0
    while spins < 10 or tickets(game) < 1:
        if dialog_text(game, CONFIRM_TEXT):
            raise JourneyFailure(f"Space after spin {spins} asked to return to the title")
        spin_by_space(game)
        spins += 1
        if dialog_text(game, GAME_OVER_TEXT):
            raise JourneyFailure(f"the game ended after {spins} spins without a ticket")
        if dialog_text(game, CONFIRM_TEXT):
            raise JourneyFailure(f"Space after spin {spins} asked to return to the title")
    journey.log(f"{spins} spins, {tickets(game)} tickets; Tab to the cheapest item")

    tile = game.tab_to(CHEAPEST_TILE, role=m.ROLE_PUSH_BUTTON)
    if tile.getState().contains(m.STATE_SELECTED):
        raise JourneyFailure("the tile was selected before Space")
    game.key("space")
    game.wait_until(lambda: game.find(m.ROLE_PUSH_BUTTON, CHEAPEST_TILE).getState().contains(m.STATE_SELECTED),
                    5, "the tile selected by Space")
    game.wait_until(lambda: game.is_enabled(game.find_button("購入")), 5, "購入 enabled")
    if not any("5スピン後に20 ZOL獲得。" in name for name in game.labels()):
        raise JourneyFailure("the description of the selected item does not show")

    game.tab_to("購入", role=m.ROLE_PUSH_BUTTON)
    before = tickets(game)
    game.key("space")
    game.wait_until(lambda: BOUGHT in game.labels(), 5, "the purchase")
    if tickets(game) != before - 1:
        raise JourneyFailure(f"the purchase took {before} → {tickets(game)} tickets")

    journey.log("the focus is back on Spin after the purchase; Space to the end of the game")
    game.wait_until(lambda: focused_name(game) == SPIN, 5, "the focus back on Spin after the purchase")
    while not dialog_text(game, GAME_OVER_TEXT):
        if dialog_text(game, CONFIRM_TEXT):
            raise JourneyFailure("Space asked to return to the title")
        if spins_left(game) is not None and spins_left(game) < -1:
            raise JourneyFailure("the deadline passed without the game-over dialog")
        spin_by_space(game)
    journey.log("the game-over dialog: Tab to もう一度遊ぶ and Space")
    answer_by_keys(game, "もう一度遊ぶ")
    game.wait_until(lambda: not dialog_text(game, GAME_OVER_TEXT) and spins_left(game) == 50, 10,
                    "a new game after the retry")

    journey.log("Space still spins in the new game")
    spin_by_space(game)
    if spins_left(game) != 49:
        raise JourneyFailure("Space did not spin in the new game")

    journey.log("Esc asks to return to the title; Tab to はい and Space")
    game.key("Escape")
    game.wait_until(lambda: dialog_text(game, CONFIRM_TEXT), 5, "the confirmation")
    answer_by_keys(game, YES)
    game.wait_for_screen("title")


if __name__ == "__main__":
    journey.main(run)
