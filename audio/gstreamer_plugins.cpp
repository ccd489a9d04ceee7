#include "audio/gstreamer_plugins.h"

#include <QByteArray>
#include <QtGlobal>

#include <gst/gst.h>

namespace rillmint {

// Our MP3s decode with mpg123. On a tie of ranks GStreamer would pick libav's decoder when it is installed,
// and loading libav (with the filter libraries that it pulls in) adds about 25 MB and, in some runs, holds
// up the title screen's first paint by a tenth of a second. Read when the first player starts GStreamer;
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

// A device monitor takes only providers ranked marginal or above. Qt's backend unrefs the device of each
// "device removed" message once too often, so an output unplugged (or a webcam, or a sink that another
// program takes away) freed an object that GStreamer went on using: a GLib critical each time, and memory
// used after it was freed. See docs/workarounds.md.
void leave_device_providers_out() {
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr)) {
        return;
    }
    GList *providers = gst_registry_get_feature_list(gst_registry_get(), GST_TYPE_DEVICE_PROVIDER_FACTORY);
    for (GList *item = providers; item != nullptr; item = item->next) {
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    }
    gst_plugin_feature_list_free(providers);
}

} // namespace rillmint
