#include "audio/gstreamer_plugins.h"

#include <QByteArray>
#include <QtGlobal>

#include <gst/gst.h>

namespace rillmint {

namespace {
// The first GStreamer release measured to rank mpg123's decoder above libav's by itself (1.26.2; 1.22.0 ranks
// both marginal, and 1.24 is not measured).
constexpr guint kMpg123RankedFirstMinor = 26;
} // namespace

// Our MP3s decode with mpg123. On a tie of ranks GStreamer would pick libav's decoder when it is installed,
// which costs memory and start-up time (docs/workarounds.md). Read when the first player starts GStreamer;
// a rank that the player has set for the decoder stands. Shown by test_audio's
// the_sound_is_decoded_by_mpg123_without_a_media_backend with gstreamer1.0-libav installed; it goes with
// GStreamer 1.22 (the library loaded decides: gst_version needs no gst_init).
void prefer_mpg123_decoder() {
    guint major = 0;
    guint minor = 0;
    guint micro = 0;
    guint nano = 0;
    gst_version(&major, &minor, &micro, &nano);
    if (major > 1 || (major == 1 && minor >= kMpg123RankedFirstMinor)) {
        return;
    }
    QByteArray ranks = qgetenv("GST_PLUGIN_FEATURE_RANK");
    if (ranks.contains("mpg123audiodec")) {
        return;
    }
    if (!ranks.isEmpty()) {
        ranks += ',';
    }
    ranks += "mpg123audiodec:PRIMARY";
    qputenv("GST_PLUGIN_FEATURE_RANK", ranks);
}

} // namespace rillmint
