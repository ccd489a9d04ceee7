#pragma once

namespace rillmint {

// Which of GStreamer's plugins the game's sound uses.

// Asks GStreamer to decode our MP3s with mpg123, through the environment that GStreamer reads when the
// first player starts it. Changing the environment races with any thread that reads it (fontconfig
// does, on the start-up worker), so this runs before the window starts any thread.
void prefer_mpg123_decoder();

// Starts GStreamer if need be and leaves its device providers out of every device list from now on. The
// game plays on the sound server's default output and lists no devices, while Qt 6.4's GStreamer media
// backend, started by the first QAudioOutput or QAudioDecoder, watches every device and lets go of each
// removed one twice. Runs on the window's thread before that backend starts.
void leave_device_providers_out();

} // namespace rillmint
