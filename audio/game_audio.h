#pragma once

#include <QObject>
#include <QString>

#include <array>

namespace rillmint {

class MusicPlayer;
class SoundEffect;
class SoundEffectOutput;

// The game's three sound effects.
enum class SoundEffectName {
    Spin, // a spin is accepted
    Win,  // a spin's win is about to be paid
    Buy,  // a purchase is accepted
};
inline constexpr std::array<SoundEffectName, 3> kSoundEffectNames = {
    SoundEffectName::Spin, SoundEffectName::Win, SoundEffectName::Buy};

// The game's sound: one music player for the tracks and one player for each sound effect, with a volume for
// the music and one shared by the effects. The music plays through a GStreamer pipeline of its own
// (MusicPlayer) and the effects through PulseAudio streams of their own (SoundEffectOutput); Qt's media
// backend is never started. Called from the window's thread only; the players' own threads are theirs (see
// MusicPlayer and SoundEffectOutput).
class GameAudio : public QObject {
    Q_OBJECT

public:
    // The players and outputs, at the starting volumes.
    explicit GameAudio(QObject *parent = nullptr);

    // 0 to 100.
    void set_bgm_volume(int value);
    void set_se_volume(int value);
    // Plays the effect, from its beginning if it still sounds.
    void play_se(SoundEffectName name);
    // Plays a track of ZOLsBGM from its beginning, looping for ever with `loop_forever`.
    void play_music(const QString &file_name, bool loop_forever);
    void stop_music();
    // Decodes the sound effects and opens their streams; an effect played before then loads first.
    void load_sound_effects();
    // The window is closing: the music lets go of the sound server, and nothing plays from now on.
    void shut_down();

    // The players, for the tests and the benchmarks to look into.
    MusicPlayer &music() const { return *music_; }
    SoundEffect &effect(SoundEffectName name) const;
    SoundEffectOutput &effects_output() const { return *effects_output_; }

private:
    MusicPlayer *music_ = nullptr;
    SoundEffectOutput *effects_output_ = nullptr;
    // In the order of kSoundEffectNames; they play through effects_output_, which owns them.
    std::array<SoundEffect *, kSoundEffectNames.size()> effects_{};
    bool closed_ = false;
};

} // namespace rillmint
