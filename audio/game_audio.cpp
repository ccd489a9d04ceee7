#include "audio/game_audio.h"

#include "audio/audio_constants.h"
#include "audio/gstreamer_plugins.h"
#include "audio/music_player.h"
#include "audio/sound_effect.h"
#include "audio/sound_files.h"

#include <QAudioOutput>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace rillmint {

namespace {
QUrl sound_url(const QString &file_name) {
    // Relative to the working directory, like every asset of the game.
    return QUrl::fromLocalFile(QFileInfo(QDir(sound_files::kFolder).filePath(file_name)).absoluteFilePath());
}
} // namespace

GameAudio::GameAudio(QObject *parent) : QObject(parent) {
    // Before Qt's media backend starts, with the first QAudioOutput.
    leave_device_providers_out();
    bgm_player = new MusicPlayer(this);
    bgm_audio_output = new QAudioOutput(this);
    bgm_player->setAudioOutput(bgm_audio_output);

    // The effects get a low-latency path of their own: a media player that has sat idle starts late or
    // not at all. Each is decoded, and its stream opened, once the title screen is drawn.
    se_output = new SoundEffectOutput(this);
    // The music's sink fails when the sound server goes; the effects' link is what sees it come back.
    connect(se_output, &SoundEffectOutput::serverReturned, bgm_player,
            &MusicPlayer::resume_after_sound_server);
    const std::pair<QString, QString> effects[] = {
        {QStringLiteral("spin"), sound_files::kSpin},
        {QStringLiteral("win"), sound_files::kWin},
        {QStringLiteral("buy"), sound_files::kBuy},
    };
    for (const auto &[name, file_name] : effects) {
        se_players.emplace_back(name,
                                new SoundEffect(QDir(sound_files::kFolder).filePath(file_name), se_output));
    }

    set_bgm_volume(audio_levels::kInitialBgmVolume);
    set_se_volume(audio_levels::kInitialSeVolume);
}

void GameAudio::load_sound_effects() {
    for (const auto &[name, effect] : se_players) {
        effect->load();
    }
}

void GameAudio::set_bgm_volume(int value) {
    bgm_audio_output->setVolume(static_cast<float>(value / 100.0));
}

void GameAudio::set_se_volume(int value) {
    for (const auto &[name, effect] : se_players) {
        effect->set_volume(static_cast<float>(value / 100.0));
    }
}

void GameAudio::play_se(const QString &name) {
    if (closed_) {
        return; // a spin that ends while the game closes
    }
    for (const auto &[effect_name, effect] : se_players) {
        if (effect_name == name) {
            // Restarts the effect from its beginning if it still sounds, rather than start a second copy.
            effect->play();
            return;
        }
    }
}

void GameAudio::play_music(const QString &file_name, bool loop_forever) {
    if (closed_) {
        return;
    }
    bgm_player->setSource(sound_url(file_name));
    if (loop_forever) {
        bgm_player->setLoops(QMediaPlayer::Infinite);
    }
    bgm_player->play();
}

void GameAudio::stop_music() {
    bgm_player->stop();
}

void GameAudio::shut_down() {
    bgm_player->shut_down(audio_durations::kSoundServerExitWaitMs);
    closed_ = true;
}

} // namespace rillmint
