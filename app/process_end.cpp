#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

// GCC 12's LeakSanitizer takes a small thread-local block that a loaded library's TLS gets from malloc
// at an address 16 bytes past a page boundary for a header of glibc's and reads a bogus range from it;
// its leak check then crashes ("Tracer caught signal 11"). Without the interception those blocks are
// still scanned: they are heap blocks reachable from the thread's own TLS. See docs/workarounds.md.
extern "C" const char *__asan_default_options() {
    return "intercept_tls_get_addr=0";
}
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
