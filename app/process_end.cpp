#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace rillmint {

void end_process(int status) {
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check normally runs from an exit handler, which _Exit skips; it ends the process
    // with the sanitizer's exit code when it finds a leak.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace rillmint
