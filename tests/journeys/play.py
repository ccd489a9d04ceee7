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
    """Spins until the deadline runs out and the game-over dialog asks; returns the spins made."""
    for made in range(1, most_spins + 1):
        spin(game)
        if game.find_button("もう一度遊ぶ") is not None:
            return made
    raise JourneyFailure(f"no game over after {most_spins} spins")
