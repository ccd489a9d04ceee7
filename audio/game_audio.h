#pragma once

#include <QObject>
#include <QString>

#include <utility>
#include <vector>

class QAudioOutput;

namespace rillmint {

class MusicPlayer;
class SoundEffect;
class SoundEffectOutput;

// The game's sound: one music player for the tracks and one player for each sound effect ("spin", "win",
// "buy"), with a volume for the music and one shared by the effects. Called from the window's thread only;
// the players' own threads are theirs (see MusicPlayer and SoundEffectOutput).
class GameAudio : public QObject {
    Q_OBJECT

public:
    // The players and outputs, at the starting volumes.
    explicit GameAudio(QObject *parent = nullptr);

    // 0 to 100.
    void set_bgm_volume(int value);
    void set_se_volume(int value);
    // Plays the named effect, from its beginning if it still sounds; an unknown name plays nothing.
    void play_se(const QString &name);
    // Plays a track of ZOLsBGM from its beginning, looping for ever with `loop_forever`.
    void play_music(const QString &file_name, bool loop_forever);
    void stop_music();
    // Decodes the sound effects and opens their streams; an effect played before then loads first.
    void load_sound_effects();
    // The window is closing: the music lets go of the sound server, and nothing plays from now on.
    void shut_down();

    MusicPlayer *bgm_player = nullptr;
    QAudioOutput *bgm_audio_output = nullptr;
    // The sound effects by name, in the order "spin", "win", "buy"; they play through se_output.
    std::vector<std::pair<QString, SoundEffect *>> se_players;
    SoundEffectOutput *se_output = nullptr;

private:
    bool closed_ = false;
};

} // namespace rillmint
