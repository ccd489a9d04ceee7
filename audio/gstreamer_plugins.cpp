#include "audio/gstreamer_plugins.h"

#include <QByteArray>
#include <QtGlobal>

namespace rillmint {

// Our MP3s decode with mpg123. On a tie of ranks GStreamer would pick libav's decoder when it is installed,
// which costs memory and start-up time (docs/workarounds.md). Read when the first player starts GStreamer;
// a rank that the player has set for the decoder stands.
void prefer_mpg123_decoder() {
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
