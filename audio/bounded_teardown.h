#pragma once

#include <functional>

namespace rillmint {

// Runs `task` on a detached thread of its own and waits for it at most `wait_ms`; returns whether it finished
// in time. Taking a sound connection down can wait on a sound server that hangs, and the game must still
// end: a task that overruns is left to finish on its own, and keeps what it captured alive until it does.
// Called from the window's thread.
bool run_with_bounded_wait(std::function<void()> task, int wait_ms);

} // namespace rillmint
