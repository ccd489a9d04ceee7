#include "audio/game_audio.h"

#include "audio/audio_constants.h"
#include "audio/music_player.h"
#include "audio/sound_effect.h"
#include "audio/sound_files.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace rillmint {

namespace {
QUrl sound_url(const QString &file_name) {
    // Relative to the working directory, like every asset of the game.
    return QUrl::fromLocalFile(QFileInfo(QDir(sound_files::kFolder).filePath(file_name)).absoluteFilePath());
}

QString effect_file(SoundEffectName name) {
    switch (name) {
    case SoundEffectName::Spin:
        return sound_files::kSpin;
    case SoundEffectName::Win:
        return sound_files::kWin;
    case SoundEffectName::Buy:
        break;
    }
    return sound_files::kBuy;
}

std::size_t index_of(SoundEffectName name) {
    return static_cast<std::size_t>(name);
}
} // namespace

GameAudio::GameAudio(QObject *parent) : QObject(parent) {
    music_ = new MusicPlayer(this);

    // The effects get a low-latency path of their own: a media player that has sat idle starts late or
    // not at all. Each is decoded, and its stream opened, once the title screen is drawn.
    effects_output_ = new SoundEffectOutput(this);
    // The music's sink fails when the sound server goes; the effects' link is what sees it come back.
    connect(effects_output_, &SoundEffectOutput::serverReturned, music_,
            &MusicPlayer::resume_after_sound_server);
    for (SoundEffectName name : kSoundEffectNames) {
        effects_[index_of(name)] =
            new SoundEffect(QDir(sound_files::kFolder).filePath(effect_file(name)), effects_output_);
    }

    set_bgm_volume(audio_levels::kInitialBgmVolume);
    set_se_volume(audio_levels::kInitialSeVolume);
}

SoundEffect &GameAudio::effect(SoundEffectName name) const {
    return *effects_[index_of(name)];
}

void GameAudio::load_sound_effects() {
    for (SoundEffect *effect : effects_) {
        effect->load();
    }
}

void GameAudio::set_bgm_volume(int value) {
    music_->set_volume(static_cast<float>(value / 100.0));
}

void GameAudio::set_se_volume(int value) {
    for (SoundEffect *effect : effects_) {
        effect->set_volume(static_cast<float>(value / 100.0));
    }
}

void GameAudio::play_se(SoundEffectName name) {
    if (closed_) {
        return; // a spin that ends while the game closes
    }
    // Restarts the effect from its beginning if it still sounds, rather than start a second copy.
    effect(name).play();
}

void GameAudio::play_music(const QString &file_name, bool loop_forever) {
    if (closed_) {
        return;
    }
    music_->setSource(sound_url(file_name));
    if (loop_forever) {
        music_->setLoops(MusicPlayer::Infinite);
    }
    music_->play();
}

void GameAudio::stop_music() {
    music_->stop();
}

void GameAudio::shut_down() {
    music_->shut_down(audio_durations::kSoundServerExitWaitMs);
    closed_ = true;
}

} // namespace rillmint
