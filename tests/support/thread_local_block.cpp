// A library loaded at run time with a thread-local block of its own: glibc gives each thread that touches it
// a block from malloc, as it does for the sound libraries that the game loads late.
extern "C" {
__attribute__((visibility("default"))) char *touch_thread_local_block();
}

namespace {
thread_local char block[40];
}

char *touch_thread_local_block() {
    block[0] = 1;
    return block;
}
