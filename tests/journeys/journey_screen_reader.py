"""The game screen as a screen reader reads it: every shop tile is one button named with its item and cost,
described by the item's description and telling whether it is selected; the 15 reel cells read row by row
with their symbols.

    /usr/bin/python3 tests/journeys/journey_screen_reader.py --game build/rillmint --source ."""

import os
import sys

from gi.repository import GLib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import journey  # noqa: E402
import game as game_module  # noqa: E402
from game import JourneyFailure  # noqa: E402

SYMBOLS = ("７", "♥", "★", "●", "♪")


def tile_name(name, cost):
    return f"{name}、引換券{cost}枚"


def read_tiles(game, tiles):
    """Every tile of the shop, (name, cost, description) in `tiles`, as one button named with its item and
    cost and described by its description."""
    m = game_module.pyatspi
    found = {}
    for name, cost, desc in tiles:
        node = game.find(m.ROLE_PUSH_BUTTON, tile_name(name, cost))
        if node is None:
            raise JourneyFailure(f"no button reads {tile_name(name, cost)!r}")
        if node.description != desc:
            raise JourneyFailure(f"{name!r} is described as {node.description!r}")
        if node.childCount != 0:
            raise JourneyFailure(f"{name!r} is {node.childCount} objects more than one")
        found[name] = node
    return found


def selected(game, tiles):
    m = game_module.pyatspi
    return [name for name, node in read_tiles(game, tiles).items()
            if node.getState().contains(m.STATE_SELECTED)]


def press_action(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index).lower() == "press":
            return action.doAction(index)
    raise JourneyFailure(f"{node.name!r} has no press action")


def run(journey_):
    tiles = [(item["name"], item["cost"], item["desc"]) for item in journey_.shop()]
    game = journey_.start_game()
    m = game_module.pyatspi
    game.press("ゲーム開始")
    game.wait_for_screen("game")

    journey.log("every tile: one button with its item, cost and description, none selected")
    found = game.wait_until(lambda: read_tiles(game, tiles), 10, f"the {len(tiles)} tiles")
    buttons = game.walk(lambda node: node.getRole() == m.ROLE_PUSH_BUTTON and "、引換券" in node.name)
    if len(buttons) != len(tiles):
        raise JourneyFailure(f"{len(buttons)} tile buttons for {len(tiles)} items: {[b.name for b in buttons]}")
    if selected(game, tiles):
        raise JourneyFailure(f"selected at the start: {selected(game, tiles)}")

    journey.log("the press action selects a tile, and the selection moves with the next one")
    press_action(found["暁の途"])
    game.wait_until(lambda: selected(game, tiles) == ["暁の途"], 5, "暁の途 selected")
    press_action(read_tiles(game, tiles)["堕落の途"])
    game.wait_until(lambda: selected(game, tiles) == ["堕落の途"], 5, "堕落の途 selected alone")

    journey.log("the 15 reel cells, in reading order, each with its symbol")
    cells = game.walk(lambda node: node.getRole() == m.ROLE_LABEL
                      and node.name.split("、")[0] in SYMBOLS)
    if len(cells) != 15:
        raise JourneyFailure(f"{len(cells)} cells read: {[cell.name for cell in cells]}")
    places = [cell.queryComponent().getExtents(m.DESKTOP_COORDS) for cell in cells]
    rows = sorted({y for _, y, _, _ in places})
    expected = sorted(range(15), key=lambda index: (places[index][1], places[index][0]))
    if len(rows) != 5 or expected != list(range(15)):
        raise JourneyFailure("the cells do not read row by row, left to right")
    for index, cell in enumerate(cells):
        if cell.description != f"{index // 3 + 1}行{index % 3 + 1}列":
            raise JourneyFailure(f"cell {index} tells its place as {cell.description!r}")

    journey.log("the status line and the effects summary read as text")
    labels = game.labels()
    if not any(name.startswith("所持金: 100 ZOL") for name in labels):
        raise JourneyFailure(f"no status line among {labels}")
    if "なし" not in labels:
        raise JourneyFailure(f"no effects summary among {labels}")

    journey.log("a spin's result line is told as it changes")
    names_told = []

    def on_name_changed(event):
        try:
            if event.source.get_process_id() == game.process.pid:
                names_told.append(event.source.name)
        except Exception:
            pass

    m.Registry.registerEventListener(on_name_changed, "object:property-change:accessible-name")
    context = GLib.MainContext.default()

    def told(predicate):
        while context.pending():
            context.iteration(False)
        return any(predicate(name) for name in names_told)

    press_action(game.find_button(game_module.SPIN))
    game.wait_until(lambda: told(lambda name: name == "Spinning..."), 10, "Spinning... to be told")
    game.wait_until(lambda: told(lambda name: name.startswith(("当たり！", "残念！"))), 10,
                    "the spin's result to be told")
    m.Registry.deregisterEventListener(on_name_changed, "object:property-change:accessible-name")


if __name__ == "__main__":
    journey.main(run)
