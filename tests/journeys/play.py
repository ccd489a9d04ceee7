"""Moves of play that several journeys make: spinning, reading the status line, playing to the end."""

import re

from game import SPIN, JourneyFailure


def enabled_spin(game):
    button = game.find_button(SPIN)
    return button if button is not None and game.is_enabled(button) else None


def spin(game, wait=True):
    """Presses Spin once it is enabled; with `wait`, until the spin is over (Spin back, or the game-over
    dialog)."""
    game.click(game.wait_until(lambda: enabled_spin(game), 10, "Spin to be enabled"))
    game.wait_until(lambda: not game.is_enabled(game.find_button(SPIN)), 5, "the spin to start")
    if wait:
        game.wait_until(lambda: enabled_spin(game) or game.find_button("もう一度遊ぶ"), 10, "the spin to end")


def tickets(game):
    for name in game.labels():
        found = re.search(r"引換券:\s*(\d+)枚", name)
        if found:
            return int(found.group(1))
    return None


def play_to_game_over(game, most_spins=60):
    """Spins until the deadline runs out and the game-over dialog asks; returns the spins made. The first
    spin is a click on Spin, which gives it the focus; the others are Space as soon as Spin is back, as a
    quick player spins."""
    button = game.wait_until(lambda: enabled_spin(game), 10, "Spin to be enabled")
    game.click(button)
    for made in range(1, most_spins + 1):
        if made > 1:
            game.key("space")
        game.wait_until(lambda: not game.is_enabled(button), 5, f"spin {made} to start")
        game.wait_until(lambda: game.is_enabled(button) or game.dialogs(), 10, f"spin {made} to end")
        if game.dialogs():
            game.wait_for_button("もう一度遊ぶ")
            return made
    raise JourneyFailure(f"no game over after {most_spins} spins")
