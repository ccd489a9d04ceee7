#pragma once

namespace rillmint {

// Ends the process with `status` once the window and the application are gone and everything is
// saved, without running static destructors: the exit order's last step (docs/architecture.md) leaves
// threads running on purpose (a teardown waiting on a hung server, a stuck effects' link) that those would
// free or join under them. The game's own way out by now (docs/workarounds.md); journey_closing checks it.
[[noreturn]] void end_process(int status);

} // namespace rillmint
