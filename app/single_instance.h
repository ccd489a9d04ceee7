#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QWidget;

namespace rillmint {

// One game per save folder. Two games in one folder would each rewrite the whole save file from what they
// alone know, so the first start in a folder holds the folder's lock and listens for later starts, and a
// later start asks that game to bring its window forward and ends, writing nothing. The lock and the socket
// live in the user's runtime folder (XDG_RUNTIME_DIR), named after a hash of the folder's canonical path:
// the save folder itself holds the save file alone. QLockFile knows a lock left by a game that died.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        // This start plays: it holds the folder, or there was no runtime folder to keep a lock in.
        Playing,
        // The game that holds the folder answered that it brings its window forward; this start ends.
        HandedOver,
        // A game holds the folder but gave no answer in time; this start ends.
        Unanswered,
    };

    // How long a later start waits for the running game's answer.
    static constexpr int kAnswerWaitMs = 3000;

    explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder when no living game holds it (and listens for later starts), or asks the game that
    // holds it to come forward, waiting at most `answer_wait_ms` for it. A game that is closing lets the
    // folder go, and this start then takes it.
    Claim claim(int answer_wait_ms = kAnswerWaitMs);

    // Brings `window` forward whenever a later start asks; asks that came before are answered now.
    void serve(QWidget *window);
    // Answers no more asks: the game is closing. A later start then waits for the folder.
    void stop_serving();
    // Lets the folder go; called once the game has saved for the last time.
    void release();

    // Where the lock and the socket of the folder are kept; empty without a runtime folder.
    QString lock_path() const { return lock_path_; }
    QString server_path() const { return server_path_; }

    // Tells the player that the game running in this folder does not answer; returns once the box is
    // closed.
    static void tell_unanswered();

private:
    void listen();
    void take_connection();
    void answer(QLocalSocket *socket);

    QString lock_path_;
    QString server_path_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
    QPointer<QWidget> window_;
    bool serving_ = true;
};

// Unminimises, raises and activates `window`, and whichever dialog is open over it. `activation_token` is
// the later start's own token for the desktop (XDG_ACTIVATION_TOKEN), which lets a Wayland compositor hand
// it the focus.
void bring_forward(QWidget *window, const QString &activation_token);

} // namespace rillmint
