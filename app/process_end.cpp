#include "app/process_end.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#if !defined(__clang__) && __GNUC__ < 14
// GCC 12's LeakSanitizer misreads a thread-local block that glibc took from malloc 16 bytes past a page
// boundary, and its leak check crashes; without the interception such blocks are still scanned (heap blocks
// reachable from the thread's TLS). Shown by test_process_end; goes with GCC 12 and 13 (GCC 14 reads them).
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
