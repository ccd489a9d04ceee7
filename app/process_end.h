#pragma once

namespace rillmint {

// Ends the process with `status` once the window and the application are gone and everything is
// saved, without running the libraries' static destructors. Qt 6.4's PulseAudio engine disconnects
// from the sound server in one of them without holding its main loop's lock, so a server event that
// arrives at that moment (any program's sound starting or stopping) crashes the process on its way
// out: about one exit in a hundred while other sounds come and go.
[[noreturn]] void end_process(int status);

} // namespace rillmint
