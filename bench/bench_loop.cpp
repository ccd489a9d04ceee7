// The gap at a music track's loop point, recorded on the default sink's monitor. The track is a steady
// 441 Hz tone of 2 s (a whole number of periods, so it loops seamlessly as a file): any silence or jump
// in the recording was made by the player.
//   bench_loop game [busy]   the game's music player, which loops inside the pipeline
//   bench_loop seek [busy]   a playbin that starts over with a flushing seek at the end of the stream,
//   handled
//                            on the window's thread (as the game did before)
// With `busy`, the window's thread works 25 ms of every 30 ms meanwhile, as during a spin on a slow machine.
// Prints the worst misplaced zero crossing and the longest silence over three loop points, in milliseconds.
#include "audio/music_player.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kToneHz = 441.0;
constexpr int kTrackMs = 2000;

void append_le(QByteArray &bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

bool write_tone(const QString &path) {
    QByteArray data;
    const int frames = kRate * kTrackMs / 1000;
    for (int i = 0; i < frames; ++i) {
        const double value = 0.5 * std::sin(2.0 * M_PI * kToneHz * i / kRate);
        append_le(data, static_cast<quint16>(static_cast<qint16>(std::lround(value * 32767.0))), 2);
    }
    QByteArray wav("RIFF");
    append_le(wav, static_cast<quint32>(36 + data.size()), 4);
    wav.append("WAVEfmt ");
    append_le(wav, 16, 4);
    append_le(wav, 1, 2);
    append_le(wav, 1, 2);
    append_le(wav, kRate, 4);
    append_le(wav, kRate * 2, 4);
    append_le(wav, 2, 2);
    append_le(wav, 16, 2);
    wav.append("data");
    append_le(wav, static_cast<quint32>(data.size()), 4);
    wav.append(data);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

// The earlier way: at the end of the stream, the window's thread seeks back to the start.
class SeekingLoop {
public:
    explicit SeekingLoop(const QUrl &track) {
        playbin_ = gst_element_factory_make("playbin", nullptr);
        gst_object_ref_sink(playbin_);
        g_object_set(playbin_, "audio-sink", gst_element_factory_make("pulsesink", nullptr), "uri",
                     track.toEncoded().constData(), nullptr);
        GstBus *bus = gst_element_get_bus(playbin_);
        gst_bus_set_sync_handler(
            bus,
            [](GstBus *, GstMessage *message, gpointer data) {
                if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
                    auto *element = static_cast<GstElement *>(data);
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [element] {
                            gst_element_seek_simple(element, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
                        },
                        Qt::QueuedConnection);
                }
                return GST_BUS_DROP;
            },
            playbin_, nullptr);
        gst_object_unref(bus);
        gst_element_set_state(playbin_, GST_STATE_PLAYING);
    }
    ~SeekingLoop() {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(playbin_);
    }

private:
    GstElement *playbin_;
};

struct LoopFaults {
    double worst_crossing_ms = -1.0;
    double longest_silence_ms = -1.0;
};

LoopFaults analyse(const std::vector<qint16> &samples) {
    LoopFaults faults;
    std::vector<double> crossings;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double fraction = -static_cast<double>(samples[i - 1]) / (samples[i] - samples[i - 1]);
            crossings.push_back(static_cast<double>(i - 1) + fraction);
        }
    }
    if (crossings.size() < 10) {
        return faults;
    }
    const double period = kRate / kToneHz;
    double worst = 0.0;
    for (std::size_t i = 2; i + 1 < crossings.size(); ++i) {
        worst = std::max(worst, std::abs(crossings[i] - crossings[i - 1] - period));
    }
    faults.worst_crossing_ms = worst * 1000.0 / kRate;
    int longest = 0;
    int run = 0;
    for (auto i = static_cast<std::size_t>(crossings[1]); i < static_cast<std::size_t>(crossings.back());
         ++i) {
        run = std::abs(samples[i]) <= 655 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    // A steady tone at this level is below 2 % of full scale for under 3 samples at each crossing.
    faults.longest_silence_ms = longest > 3 ? longest * 1000.0 / kRate : 0.0;
    return faults;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    const QString way = app.arguments().value(1);
    const bool busy = app.arguments().value(2) == QLatin1String("busy");
    if (way != QLatin1String("game") && way != QLatin1String("seek")) {
        QTextStream(stderr) << "usage: bench_loop game|seek [busy]\n";
        return 2;
    }
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("tone.wav"));
    if (!write_tone(path)) {
        return 1;
    }
    const QUrl track = QUrl::fromLocalFile(path);

    QProcess parec;
    parec.start(QStringLiteral("parec"),
                {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                 QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                 QStringLiteral("--rate=44100"), QStringLiteral("--latency-msec=10")});
    if (!parec.waitForStarted(5000)) {
        QTextStream(stderr) << "parec did not start\n";
        return 1;
    }
    std::unique_ptr<rillmint::MusicPlayer> game;
    std::unique_ptr<SeekingLoop> seeking;
    if (way == QLatin1String("game")) {
        game = std::make_unique<rillmint::MusicPlayer>();
        game->setSource(track);
        game->setLoops(rillmint::MusicPlayer::Infinite);
        game->play();
    } else {
        seeking = std::make_unique<SeekingLoop>(track);
    }
    QTimer work;
    QObject::connect(&work, &QTimer::timeout, [] {
        QElapsedTimer spent;
        spent.start();
        while (spent.elapsed() < 25) {
        }
    });
    if (busy) {
        work.start(5);
    }
    // Into the first round, then three loop points.
    QTimer::singleShot(3 * kTrackMs + 700, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    work.stop();
    parec.terminate();
    parec.waitForFinished(3000);
    game.reset();
    seeking.reset();
    const QByteArray raw = parec.readAllStandardOutput();
    std::vector<qint16> samples(static_cast<std::size_t>(raw.size() / 2));
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    // Leaves out the track's start.
    const std::size_t skip = std::min<std::size_t>(samples.size(), kRate / 2);
    const LoopFaults faults =
        analyse(std::vector<qint16>(samples.begin() + static_cast<long>(skip), samples.end()));
    QTextStream(stdout) << "worst_crossing_ms " << faults.worst_crossing_ms << "\nlongest_silence_ms "
                        << faults.longest_silence_ms << "\n";
    return faults.worst_crossing_ms < 0 ? 1 : 0;
}
