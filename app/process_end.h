#pragma once

namespace rillmint {

// Ends the process with `status` once the window and the application are gone and everything is
// saved, without running static destructors: the last step of the exit order (docs/architecture.md), which
// leaves threads running on purpose (a music teardown waiting on a hung server, an effects' link stuck in a
// task) that static destructors would free or join under them. First a workaround for Qt 6.4's PulseAudio
// engine, whose static destructor crashed about one exit in a hundred; the game no longer loads it, and
// this stays as the game's own way out. Checked by journey_closing (status 0 at every close).
[[noreturn]] void end_process(int status);

} // namespace rillmint
