// Music and sound effects: what is heard, the players' states through the screens, the volumes.
#include "audio/sound_files.h"
#include "screens/credits_screen.h"
#include "screens/instructions_dialog.h"
#include "screens/title_screen.h"
#include "tests/support/dialogs.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_recorder.h"

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

using namespace rillmint;
using namespace rillmint::testing;

namespace {
constexpr int kHearTimeoutMs = 5000;

QString source_file(const QMediaPlayer *player) {
    return player->source().fileName();
}

bool playing(const QMediaPlayer *player) {
    return player->playbackState() == QMediaPlayer::PlayingState;
}

int media_player_count(const Rillmint &window) {
    return static_cast<int>(window.findChildren<QMediaPlayer *>().size());
}
} // namespace

// Tests that need sound to flow skip, with the reason, where no PulseAudio server answers.
#define SKIP_WITHOUT_SOUND_SERVER()                                                                          \
    do {                                                                                                     \
        const QString reason = SoundRecorder::unavailable_reason();                                          \
        if (!reason.isEmpty()) {                                                                             \
            QSKIP(qPrintable(reason));                                                                       \
        }                                                                                                    \
    } while (false)

class AudioTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_title_track_is_heard_from_the_start() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));

        QCOMPARE(source_file(game->bgm_player), sound_files::kTitleTrack);
        QCOMPARE(
            game->bgm_player->source().toLocalFile(),
            QDir(game.directory()).absoluteFilePath(QStringLiteral("ZOLsBGM/") + sound_files::kTitleTrack));
        QCOMPARE(game->bgm_player->loops(), int(QMediaPlayer::Infinite));
        QVERIFY(playing(game->bgm_player));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
    }

    // libav's decoder would also play the MP3s, but loading it (and the filter libraries that it pulls in)
    // costs some 25 MB and can hold up the title screen's first paint.
    void the_music_is_decoded_without_loading_libav() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);

        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY2(mapped.contains("libgstmpg123"), "the MP3 decoder in use is not mpg123");
        QVERIFY2(!mapped.contains("libavcodec"), "libav was loaded to decode the music");
    }

    void each_sound_effect_is_heard_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("spin") << QStringLiteral("spin");
        QTest::newRow("win") << QStringLiteral("win");
        QTest::newRow("buy") << QStringLiteral("buy");
    }

    void each_sound_effect_is_heard() {
        QFETCH(QString, name);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        game->bgm_player->stop();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).silent(), kHearTimeoutMs);

        recorder.restart();
        game->play_se(name);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.level().heard(), kHearTimeoutMs);
    }

    void the_music_slider_at_zero_silences_the_track_while_it_runs_on() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        SoundRecorder recorder;
        QVERIFY2(recorder.error().isEmpty(), qPrintable(recorder.error()));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);

        game->title_screen->bgm_volume_slider->setValue(0);
        QCOMPARE(game->bgm_audio_output->volume(), 0.0f);
        // Sound already handed to the server plays out; after that nothing more is heard.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(200).silent(), kHearTimeoutMs);
        const qint64 silenced_at = game->bgm_player->position();
        QVERIFY(recorder.record_for(1000).silent());
        QVERIFY(playing(game->bgm_player));
        QCOMPARE(source_file(game->bgm_player), sound_files::kTitleTrack);
        const qint64 still_silent_at = game->bgm_player->position();
        QVERIFY2(still_silent_at >= silenced_at + 500,
                 qPrintable(QStringLiteral("%1 -> %2 ms").arg(silenced_at).arg(still_silent_at)));

        game->title_screen->bgm_volume_slider->setValue(50);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.record_for(300).heard(), kHearTimeoutMs);
        QVERIFY2(game->bgm_player->position() > still_silent_at,
                 "the track started again from its beginning");
    }

    void an_unknown_sound_name_plays_nothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("another word") << QStringLiteral("jackpot");
        QTest::newRow("empty") << QString();
        QTest::newRow("other case") << QStringLiteral("Spin");
    }

    void an_unknown_sound_name_plays_nothing() {
        QFETCH(QString, name);
        SoundGame game;
        const int players = media_player_count(game.window());
        game->play_se(name);
        for (const auto &[sound, player] : game->se_players) {
            QVERIFY2(!playing(player), qPrintable(sound));
        }
        QCOMPARE(media_player_count(game.window()), players);
        QCOMPARE(game->se_players.keys(), (std::vector<QString>{QStringLiteral("spin"), QStringLiteral("win"),
                                                                QStringLiteral("buy")}));
    }

    void a_second_win_restarts_the_same_player_from_its_beginning() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        QMediaPlayer *win = *game->se_players.find(QStringLiteral("win"));
        const int players = media_player_count(game.window());

        game->play_se(QStringLiteral("win"));
        QTRY_VERIFY_WITH_TIMEOUT(win->position() >= 400, kHearTimeoutMs);
        QVERIFY(playing(win));
        game->play_se(QStringLiteral("win"));
        QTRY_VERIFY_WITH_TIMEOUT(win->position() < 300, 1000);
        QVERIFY(playing(win));
        QCOMPARE(media_player_count(game.window()), players);
        QCOMPARE(game->se_players.size(), 3);
    }

    void different_sound_effects_sound_together() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        game->play_se(QStringLiteral("win"));
        game->play_se(QStringLiteral("buy"));
        QTRY_VERIFY_WITH_TIMEOUT(playing(*game->se_players.find(QStringLiteral("win"))), kHearTimeoutMs);
        QVERIFY(playing(*game->se_players.find(QStringLiteral("buy"))));
    }

    void a_sound_effect_that_ended_plays_again_on_the_next_request() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        QMediaPlayer *spin = *game->se_players.find(QStringLiteral("spin"));
        game->play_se(QStringLiteral("spin"));
        QTRY_COMPARE_WITH_TIMEOUT(spin->mediaStatus(), QMediaPlayer::EndOfMedia, 10000);
        game->play_se(QStringLiteral("spin"));
        QTRY_VERIFY_WITH_TIMEOUT(playing(spin), kHearTimeoutMs);
    }

    void the_outputs_start_at_half_music_and_full_effects() {
        SoundGame game;
        QCOMPARE(game->bgm_audio_output->volume(), 0.5f);
        QCOMPARE(game->se_audio_outputs.size(), 3);
        int index = 0;
        for (const auto &[sound, player] : game->se_players) {
            QCOMPARE(player->audioOutput(), game->se_audio_outputs[index]);
            QCOMPARE(game->se_audio_outputs[index]->volume(), 1.0f);
            index += 1;
        }
    }

    void the_sound_effects_get_their_files_once_the_title_screen_is_drawn() {
        SoundGame game;
        QMediaPlayer *spin = *game->se_players.find(QStringLiteral("spin"));
        QVERIFY(spin->source().isEmpty());
        game->show();
        QTRY_COMPARE(source_file(spin), sound_files::kSpin);
        QCOMPARE(source_file(*game->se_players.find(QStringLiteral("win"))), sound_files::kWin);
        QCOMPARE(source_file(*game->se_players.find(QStringLiteral("buy"))), sound_files::kBuy);
    }

    void a_sound_requested_before_the_title_screen_is_drawn_still_plays() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        QMediaPlayer *win = *game->se_players.find(QStringLiteral("win"));
        game->play_se(QStringLiteral("win"));
        QCOMPARE(source_file(win), sound_files::kWin);
        QCOMPARE(source_file(*game->se_players.find(QStringLiteral("buy"))), sound_files::kBuy);
        QTRY_VERIFY_WITH_TIMEOUT(playing(win), kHearTimeoutMs);
    }

    void the_title_track_plays_on_behind_the_achievement_list_and_the_instructions() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        QTRY_VERIFY_WITH_TIMEOUT(window.bgm_player->position() > 200, kHearTimeoutMs);

        window.show_achievement_screen();
        QTest::qWait(300);
        QCOMPARE(source_file(window.bgm_player), sound_files::kTitleTrack);
        QVERIFY(playing(window.bgm_player));
        const qint64 on_the_list = window.bgm_player->position();
        QVERIFY(on_the_list > 200);

        window.show_title_screen();
        qint64 behind_dialog = -1;
        QString source_behind_dialog;
        // The dialog runs its own event loop; look at the music from inside it, then close it.
        QTimer::singleShot(300, &window, [&] {
            auto *dialog = qobject_cast<InstructionsDialog *>(QApplication::activeModalWidget());
            if (dialog != nullptr) {
                source_behind_dialog = source_file(window.bgm_player);
                behind_dialog = playing(window.bgm_player) ? window.bgm_player->position() : -1;
                dialog->close_button->click();
            }
        });
        const qint64 opened_at = window.bgm_player->position();
        window.show_instructions();
        QCOMPARE(source_behind_dialog, sound_files::kTitleTrack);
        QVERIFY2(behind_dialog > opened_at,
                 qPrintable(QStringLiteral("%1 -> %2").arg(opened_at).arg(behind_dialog)));
    }

    void a_lost_game_falls_silent_until_the_next_track() {
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        window.start_game();
        QCOMPARE(source_file(window.bgm_player), sound_files::kGameTrack);
        QVERIFY(playing(window.bgm_player));

        QMediaPlayer::PlaybackState during_dialog = QMediaPlayer::PlayingState;
        auto look_at_the_music = [&] { during_dialog = window.bgm_player->playbackState(); };
        DialogAnswerer answers;
        answers.click(QStringLiteral("もう一度遊ぶ"));
        QTimer::singleShot(0, &window, look_at_the_music);
        window.game_over(QStringLiteral("期限切れ"));
        QCOMPARE(during_dialog, QMediaPlayer::StoppedState);
        QCOMPARE(game->stacked_widget->currentWidget(), window.game_screen);
        QCOMPARE(source_file(window.bgm_player), sound_files::kGameTrack);
        QTRY_VERIFY_WITH_TIMEOUT(playing(window.bgm_player), kHearTimeoutMs);

        during_dialog = QMediaPlayer::PlayingState;
        answers.click(QStringLiteral("スタッフロールへ")).click(QMessageBox::Ok);
        QTimer::singleShot(0, &window, look_at_the_music);
        window.game_over(QStringLiteral("期限切れ"));
        QCOMPARE(during_dialog, QMediaPlayer::StoppedState);
        QCOMPARE(answers.seen().size(), std::size_t(3));
        QCOMPARE(game->stacked_widget->currentWidget(), static_cast<QWidget *>(window.credits_screen));
        QCOMPARE(source_file(window.bgm_player), sound_files::kCreditsTrack);
        QTRY_VERIFY_WITH_TIMEOUT(playing(window.bgm_player), kHearTimeoutMs);
    }

    void closing_the_window_stops_the_music_on_every_screen_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("title screen") << 0;
        QTest::newRow("game screen") << 1;
        QTest::newRow("credits screen") << 2;
        QTest::newRow("achievement list") << 3;
    }

    void closing_the_window_stops_the_music_on_every_screen() {
        QFETCH(int, screen);
        SKIP_WITHOUT_SOUND_SERVER();
        SoundGame game;
        Rillmint &window = game.window();
        window.show();
        switch (screen) {
        case 1:
            window.start_game();
            break;
        case 2:
            window.show_credits_screen();
            break;
        case 3:
            window.show_achievement_screen();
            break;
        default:
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(playing(window.bgm_player), kHearTimeoutMs);
        QVERIFY(window.close());
        QCOMPARE(window.bgm_player->playbackState(), QMediaPlayer::StoppedState);
    }

    void missing_or_undecodable_sounds_stay_silent_and_the_game_goes_on_data() {
        QTest::addColumn<bool>("undecodable");
        QTest::newRow("no sound folder") << false;
        QTest::newRow("files that are no sound") << true;
    }

    void missing_or_undecodable_sounds_stay_silent_and_the_game_goes_on() {
        QFETCH(bool, undecodable);
        QTemporaryDir directory;
        if (undecodable) {
            QDir(directory.path()).mkdir(sound_files::kFolder);
            for (const QString &name :
                 {sound_files::kSpin, sound_files::kWin, sound_files::kBuy, sound_files::kTitleTrack,
                  sound_files::kGameTrack, sound_files::kCreditsTrack}) {
                QFile file(QDir(directory.path()).filePath(sound_files::kFolder + QLatin1Char('/') + name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(QByteArray("this is no sound at all\n").repeated(100));
            }
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.path());
        {
            Rillmint window(
                std::make_unique<ScriptedRandomSource>(ScriptedRandomSource::WhenExhausted::DrawFreely));
            window.play_se(QStringLiteral("spin"));
            window.play_se(QStringLiteral("win"));
            window.start_game();
            window.show_credits_screen();
            window.show_title_screen();
            QTRY_COMPARE_WITH_TIMEOUT(window.bgm_player->mediaStatus(), QMediaPlayer::InvalidMedia,
                                      kHearTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT((*window.se_players.find(QStringLiteral("spin")))->mediaStatus(),
                                      QMediaPlayer::InvalidMedia, kHearTimeoutMs);
            QCOMPARE(window.stacked_widget->currentWidget(), static_cast<QWidget *>(window.title_screen));
            window.start_game();
            window.start_spin();
            QCOMPARE(window.money, 95.0);
            QTRY_VERIFY_WITH_TIMEOUT(window.spin_button->isEnabled(), kHearTimeoutMs);
        }
        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(AudioTest)
#include "test_audio.moc"
