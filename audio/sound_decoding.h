#pragma once

#include <QByteArray>
#include <QString>

namespace rillmint {

// Decodes the whole sound file at `path` to the sound effects' format (see SoundEffectOutput::format):
// 16-bit stereo at 44.1 kHz, interleaved. GStreamer does it, with the same decoder and the same channel
// mix on every release: a mono file plays on both channels at its own level. Empty when the file is
// missing, cannot be decoded or holds no sound.
//
// Threads: blocks its caller until the file is decoded, so it is run on a thread of its own; it shares
// nothing with any other call.
QByteArray decode_sound_file(const QString &path);

} // namespace rillmint
