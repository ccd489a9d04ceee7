#include "app/process_start.h"

#include <malloc.h>

namespace rillmint {

namespace {
// The main thread's arena and one that every other thread shares.
constexpr int kMallocArenas = 2;
} // namespace

void begin_process() {
    // glibc gives a thread that allocates while another holds its arena an arena of its own, and the
    // music's streaming threads come and go with every track: the many arenas kept memory that the game
    // freed and never used again (docs/performance.md). Read once, when a thread first needs an arena.
    mallopt(M_ARENA_MAX, kMallocArenas);
}

} // namespace rillmint
