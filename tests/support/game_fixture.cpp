/*
 * Runs a main window inside a temporary working directory and passes its readings on from a
 * GameDriver. The constructors all end in build(), which fills the directory, makes it current,
 * then creates the window and the driver on top of it; the destructor takes these down in reverse.
 * The current directory belongs to the whole process, so fixtures that overlap must be destroyed
 * in reverse order of construction to restore the right one.
 */
#include "tests/support/game_fixture.h"

#include "audio/game_audio.h"

#include <QDir>
#include <QFile>

namespace rillmint::testing {

GameAudio &audio_of(Rillmint &window) {
    auto *audio = window.findChild<GameAudio *>();
    Q_ASSERT(audio != nullptr);
    return *audio;
}

GameFixture::GameFixture(Assets assets, std::unique_ptr<RandomSource> random, Screens screens) {
    build(assets, std::move(random), screens);
}

GameFixture::GameFixture(Assets assets, ScriptedRandomSource::WhenExhausted when_exhausted, Screens screens) {
    auto scripted = std::make_unique<ScriptedRandomSource>(when_exhausted);
    // Taken before the move below gives the source away. Only this constructor sets script_, so
    // script() must not be called on a fixture built by the others.
    script_ = scripted.get();
    build(assets, std::move(scripted), screens);
}

GameFixture::GameFixture(Assets assets, const std::function<void(const QDir &directory)> &place_files) {
    build(assets, nullptr, Screens::Attached, place_files);
}

GameFixture::GameFixture(Assets assets, Screens screens,
                         const std::function<void(const QDir &directory)> &place_files) {
    build(assets, nullptr, screens, place_files);
}

QString GameFixture::prepare_directory(QTemporaryDir &directory, Assets assets) {
    if (assets == Assets::Project) {
        const QDir source(QStringLiteral(RILLMINT_SOURCE_DIR));
        for (const QString &folder : {QStringLiteral("images"), QStringLiteral("ZOLsBGM")}) {
            // A link, not a copy: writing through it would change the project's own folder.
            QFile::link(source.absoluteFilePath(folder), QDir(directory.path()).filePath(folder));
        }
    }
    return directory.path();
}

void GameFixture::build(Assets assets, std::unique_ptr<RandomSource> random, Screens screens,
                        const std::function<void(const QDir &directory)> &place_files) {
    previous_directory_ = QDir::currentPath();
    prepare_directory(directory_, assets);
    // Runs before the change of directory, so the callback must build its paths from the QDir it
    // receives, not from relative ones.
    if (place_files) {
        place_files(QDir(directory_.path()));
    }
    QDir::setCurrent(directory_.path());
    window_ = std::make_unique<Rillmint>(std::make_unique<Game>(std::move(random)));
    driver_ = std::make_unique<GameDriver>(*window_);
    if (screens == Screens::Attached) {
        driver_->attach_all_screens();
    }
}

GameFixture::~GameFixture() {
    // The driver refers to the window, so it goes first. The window goes while the temporary
    // directory is still current, and directory_ is removed after this body, once the process has
    // left it.
    driver_.reset();
    window_.reset();
    QDir::setCurrent(previous_directory_);
}

QString GameFixture::save_file_path() const {
    return QDir(directory_.path()).filePath(QStringLiteral("achievements.json"));
}

QString GameFixture::status_text() const {
    return driver_->status_text();
}

QString GameFixture::result_text() const {
    return driver_->result_text();
}

QString GameFixture::effects_text() const {
    return driver_->effects_text();
}

QString GameFixture::cell_text(int row, int column) const {
    return driver_->cell_text(row, column);
}

QString GameFixture::cell_style(int row, int column) const {
    return driver_->cell_style(row, column);
}

QWidget *GameFixture::current_screen() const {
    return driver_->current_screen();
}

} // namespace rillmint::testing
