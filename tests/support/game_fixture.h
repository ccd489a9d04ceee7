#pragma once

#include "app/rillmint.h"
#include "tests/support/game_driver.h"
#include "tests/support/scripted_random_source.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace rillmint {
class GameAudio;
}

namespace rillmint::testing {

// The window's sound, which it keeps to itself: the one GameAudio among its children.
GameAudio &audio_of(Rillmint &window);

// A main window built in a fresh temporary working directory, so that the save file and every asset
// lookup stay there. With Assets::Project the directory links the project's images/ and ZOLsBGM/. The window
// plays a Game of the fixture's making, on the random source given; `->` drives the window (GameDriver).
class GameFixture {
public:
    enum class Assets { None, Project };
    // Attached: every screen is built and in the stack, as a moment after the window is first drawn.
    // Waiting: as the constructor leaves them, before the first paint.
    enum class Screens { Attached, Waiting };

    explicit GameFixture(Assets assets = Assets::None, std::unique_ptr<RandomSource> random = nullptr,
                         Screens screens = Screens::Attached);
    GameFixture(Assets assets, ScriptedRandomSource::WhenExhausted when_exhausted,
                Screens screens = Screens::Attached);
    // `place_files` fills the directory before the window is built, e.g. with pictures the window reads
    // at start.
    GameFixture(Assets assets, const std::function<void(const QDir &directory)> &place_files);
    GameFixture(Assets assets, Screens screens,
                const std::function<void(const QDir &directory)> &place_files);
    ~GameFixture();

    GameFixture(const GameFixture &) = delete;
    GameFixture &operator=(const GameFixture &) = delete;

    Rillmint &window() { return *window_; }
    GameDriver &driver() { return *driver_; }
    GameDriver *operator->() { return driver_.get(); }
    // The scripted source the window draws from, when the fixture made one.
    ScriptedRandomSource &script() { return *script_; }
    QString directory() const { return directory_.path(); }
    QString save_file_path() const;

    // Builds the directory before the window exists, e.g. to place a save file first.
    static QString prepare_directory(QTemporaryDir &directory, Assets assets);

    QString status_text() const;
    QString result_text() const;
    QString effects_text() const;
    QString cell_text(int row, int column) const;
    QString cell_style(int row, int column) const;
    QWidget *current_screen() const;

private:
    void build(Assets assets, std::unique_ptr<RandomSource> random, Screens screens,
               const std::function<void(const QDir &directory)> &place_files = nullptr);

    QString previous_directory_;
    QTemporaryDir directory_;
    ScriptedRandomSource *script_ = nullptr;
    std::unique_ptr<Rillmint> window_;
    std::unique_ptr<GameDriver> driver_;
};

} // namespace rillmint::testing
