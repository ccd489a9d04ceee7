#include "audio/bounded_teardown.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace rillmint {

bool run_with_bounded_wait(std::function<void()> task, int wait_ms) {
    // Shared with the thread: the promise outlives a wait that has given up on it.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([task = std::move(task), done] {
        task();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::milliseconds(wait_ms)) == std::future_status::ready;
}

} // namespace rillmint
