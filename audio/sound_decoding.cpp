#include "audio/sound_decoding.h"

#include "audio/audio_constants.h"

#include <QDeadlineTimer>
#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <memory>

namespace rillmint {

namespace {
// The decoded sound's caps are what the effects' streams play.
QByteArray pipeline_description() {
    static_assert(effect_format::kBytesPerSample == 2, "the caps name 16-bit samples");
    return QByteArrayLiteral("filesrc name=file ! decodebin ! audioconvert ! audioresample ! "
                             "appsink name=pcm sync=false "
                             "caps=audio/x-raw,format=S16LE,layout=interleaved,rate=") +
           QByteArray::number(effect_format::kSampleRate) + QByteArrayLiteral(",channels=") +
           QByteArray::number(effect_format::kChannels);
}
// How long one pull waits for the next piece before the bus is looked at for an error.
constexpr GstClockTime kPullStepNs = 20 * GST_MSECOND;

struct PipelineDeleter {
    void operator()(GstElement *pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using Pipeline = std::unique_ptr<GstElement, PipelineDeleter>;

template <typename T> struct GstObjectDeleter {
    void operator()(T *object) const { gst_object_unref(object); }
};
template <typename T> using GstRef = std::unique_ptr<T, GstObjectDeleter<T>>;
} // namespace

QByteArray decode_sound_file(const QString &path) {
    if (!QFile::exists(path) || (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))) {
        return {};
    }
    GError *error = nullptr;
    GstElement *made = gst_parse_launch(pipeline_description().constData(), &error);
    if (error != nullptr) {
        g_error_free(error);
        if (made != nullptr) {
            gst_object_unref(made);
        }
        return {};
    }
    Pipeline pipeline(made);
    GstRef<GstElement> file(gst_bin_get_by_name(GST_BIN(made), "file"));
    GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(made), "pcm"));
    GstRef<GstBus> bus(gst_element_get_bus(made));
    if (!file || !sink || !bus) {
        return {};
    }
    // Set as a property, not written into the pipeline's text: a file name is never parsed.
    g_object_set(file.get(), "location", QFile::encodeName(path).constData(), nullptr);
    if (gst_element_set_state(made, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return {};
    }

    QByteArray pcm;
    const QDeadlineTimer deadline(audio_durations::kEffectDecodeLimitMs);
    auto *app_sink = GST_APP_SINK(sink.get());
    while (true) {
        if (GstSample *sample = gst_app_sink_try_pull_sample(app_sink, kPullStepNs)) {
            if (GstBuffer *buffer = gst_sample_get_buffer(sample)) {
                GstMapInfo map;
                if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                    pcm.append(reinterpret_cast<const char *>(map.data), static_cast<qsizetype>(map.size));
                    gst_buffer_unmap(buffer, &map);
                }
            }
            gst_sample_unref(sample);
            continue;
        }
        if (gst_app_sink_is_eos(app_sink)) {
            return pcm;
        }
        // A file that is not a sound, or one cut short, ends in an error instead of the end of the stream.
        if (GstMessage *failed = gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR)) {
            gst_message_unref(failed);
            return {};
        }
        if (deadline.hasExpired()) {
            return {};
        }
    }
}

} // namespace rillmint
