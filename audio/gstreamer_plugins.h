#pragma once

namespace rillmint {

// Which of GStreamer's plugins the game's sound uses.

// Asks GStreamer to decode our MP3s with mpg123 where its own ranks would not (before 1.26), through the
// environment that GStreamer reads when the first player starts it. Changing the environment races with any
// thread that reads it (fontconfig does, on the start-up worker), so this runs before the window starts any
// thread.
void prefer_mpg123_decoder();

} // namespace rillmint
