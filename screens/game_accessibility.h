#pragma once

namespace rillmint {

// Teaches Qt's accessibility how to tell the game screen's own widgets to a screen reader: a shop tile is
// one button named with its item and cost, described by the item's description, selectable and pressable;
// a reel cell reads its symbol, and says when it is part of a winning line; a scroll area (the shop's,
// the achievement list's) answers a screen reader's stale child index with nothing instead of crashing.
// Call it before the first scroll area is asked for (Qt keeps the first answer). Safe to call more than once.
void install_game_accessibility();

} // namespace rillmint
