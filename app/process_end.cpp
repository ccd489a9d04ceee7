#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#if !defined(__clang__) && __GNUC__ < 14
// GCC 12's LeakSanitizer takes a thread-local block that glibc took from malloc at an address 16 bytes past
// a page boundary for glibc 2.19's header and reads a bogus range from it, and its leak check crashes.
// Without the interception those blocks are still scanned: they are heap blocks reachable from the thread's
// own TLS. Shown by test_process_end; GCC 14's interceptor asks its allocator first (GCC 13's is not
// measured), so this goes once the game is no longer built with GCC 12 or 13.
extern "C" const char *__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif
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
