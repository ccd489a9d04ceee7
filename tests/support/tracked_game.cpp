/*
 * Builds a game on a scripted random source and registers the achievement tracker and the report
 * recorder with it.
 */
#include "tests/support/tracked_game.h"

namespace rillmint::testing {

TrackedGame::TrackedGame(ScriptedRandomSource::WhenExhausted when_exhausted)
    : manager(directory.filePath(QStringLiteral("achievements.json"))),
      game(std::make_unique<ScriptedRandomSource>(when_exhausted)) {
    game.add_reports(tracker);
    game.add_reports(reports);
}

} // namespace rillmint::testing
