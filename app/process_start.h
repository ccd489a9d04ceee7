#pragma once

namespace rillmint {

// Sets the process up for the game; called first in main, before anything starts a thread.
void begin_process();

} // namespace rillmint
