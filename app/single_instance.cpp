#include "app/single_instance.h"

#include "app/termination_handler.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace rillmint {

namespace {
// A later start asks with one line, "forward" and its activation token if it has one; the game answers with
// one line once its window has been brought forward.
const QByteArray kForwardRequest = QByteArrayLiteral("forward");
const QByteArray kForwardAnswer = QByteArrayLiteral("forwarded\n");
// Longer than this, a line is not a request of ours.
constexpr qint64 kLongestRequest = 1024;
// Between two tries at a folder whose game is still starting or is closing.
constexpr int kRetryMs = 50;
// 64 bits of the hash: two folders never meet, and the socket's path stays short.
constexpr int kHashCharacters = 16;

// "rillmint-" and a hash of the folder's canonical path, so that every way of naming it names one game.
QString folder_key(const QString &folder) {
    const QDir directory(folder);
    QString canonical = directory.canonicalPath();
    if (canonical.isEmpty()) {
        canonical = directory.absolutePath();
    }
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("rillmint-") + QString::fromLatin1(hash.toHex().left(kHashCharacters));
}

// A token is handed on only as a desktop writes one: printable ASCII without blanks.
QByteArray plain_token(const QByteArray &token) {
    const bool plain = token.size() < kLongestRequest - kForwardRequest.size() - 2 &&
                       std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
    return plain ? token : QByteArray();
}

int remaining_ms(const QDeadlineTimer &deadline) {
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

// Asks the game listening at `server_path` to come forward; true once it answered that it did.
bool ask_to_come_forward(const QString &server_path, const QByteArray &request,
                         const QDeadlineTimer &deadline) {
    QLocalSocket socket;
    socket.connectToServer(server_path);
    if (!socket.waitForConnected(remaining_ms(deadline))) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(remaining_ms(deadline))) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() <= kForwardAnswer.size() &&
           socket.waitForReadyRead(remaining_ms(deadline))) {
        answer += socket.readAll();
    }
    return answer == kForwardAnswer;
}
} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent) {
    // XDG_RUNTIME_DIR, or Qt's own fallback when it is unset or unusable; empty when there is none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) {
        return;
    }
    const QString base = QDir(runtime).filePath(folder_key(folder));
    lock_path_ = base + QStringLiteral(".lock");
    server_path_ = base + QStringLiteral(".socket");
}

SingleInstance::~SingleInstance() {
    release();
}

SingleInstance::Claim SingleInstance::claim(int answer_wait_ms) {
    if (lock_path_.isEmpty()) {
        return Claim::Playing;
    }
    lock_ = std::make_unique<QLockFile>(lock_path_);
    // Held for as long as the game runs, however long: only a lock whose game has died is stale.
    lock_->setStaleLockTime(0);
    const QByteArray token = plain_token(qgetenv("XDG_ACTIVATION_TOKEN"));
    const QByteArray request = kForwardRequest + (token.isEmpty() ? QByteArray() : ' ' + token) + '\n';
    const QDeadlineTimer deadline(answer_wait_ms);
    while (true) {
        if (lock_->tryLock(0)) {
            listen();
            return Claim::Playing;
        }
        if (lock_->error() != QLockFile::LockFailedError) {
            // No lock can be kept there: the game plays as if it were alone.
            lock_.reset();
            return Claim::Playing;
        }
        if (ask_to_come_forward(server_path_, request, deadline)) {
            lock_.reset();
            return Claim::HandedOver;
        }
        if (deadline.hasExpired()) {
            lock_.reset();
            return Claim::Unanswered;
        }
        // The game is still starting (not listening yet) or closing (not answering any more).
        QThread::msleep(kRetryMs);
    }
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The lock is this game's, so a socket that is there was left by a game that died.
    QLocalServer::removeServer(server_path_);
    // Should it fail, the game plays all the same, and later starts wait for an answer and say so.
    server_->listen(server_path_);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::take_connection);
}

void SingleInstance::take_connection() {
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        answer(socket);
    }
}

void SingleInstance::serve(QWidget *window) {
    window_ = window;
    // A window closed ends the event loop; a later start must not bring it back in the meantime.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SingleInstance::stop_serving, Qt::UniqueConnection);
    if (server_ != nullptr) {
        const auto waiting = server_->findChildren<QLocalSocket *>();
        for (QLocalSocket *socket : waiting) {
            answer(socket);
        }
    }
}

void SingleInstance::answer(QLocalSocket *socket) {
    if (!serving_) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > kLongestRequest) {
            socket->abort();
        }
        return;
    }
    if (window_ == nullptr) {
        // Answered once the window exists.
        return;
    }
    if (!window_->isVisible()) {
        // Not shown yet, or closed while the event loop winds down: the later start asks again, and takes
        // the folder once this game has let it go.
        socket->abort();
        return;
    }
    const QList<QByteArray> words = socket->readLine(kLongestRequest).trimmed().split(' ');
    if (words.value(0) != kForwardRequest) {
        socket->abort();
        return;
    }
    bring_forward(window_, QString::fromLatin1(plain_token(words.value(1))));
    socket->write(kForwardAnswer);
    socket->disconnectFromServer();
}

void SingleInstance::stop_serving() {
    serving_ = false;
    if (server_ != nullptr) {
        server_->close();
        const auto open = server_->findChildren<QLocalSocket *>();
        for (QLocalSocket *socket : open) {
            socket->abort();
        }
    }
}

void SingleInstance::release() {
    stop_serving();
    delete server_;
    server_ = nullptr;
    if (lock_ != nullptr) {
        lock_->unlock();
        lock_.reset();
    }
}

void SingleInstance::tell_unanswered() {
    QMessageBox box(QMessageBox::Warning, tr("Rillmint(リルミント)"),
                    tr("Rillmint(リルミント)はすでに起動していますが、応答がありません。\n"
                       "起動中のゲームを閉じてから、もう一度起動してください。"),
                    QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    // A desktop logging out closes the box as it would close the game.
    TerminationHandler termination(&box);
    box.exec();
}

void bring_forward(QWidget *window, const QString &activation_token) {
    if (!activation_token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland platform (6.4 to 6.8) hands the token in the environment to the compositor at the
        // next activation, then drops it.
        qputenv("XDG_ACTIVATION_TOKEN", activation_token.toUtf8());
    }
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // A dialog open over the window keeps the keyboard: it is the one to activate.
    QWidget *dialog = QApplication::activeModalWidget();
    QWidget *target = dialog != nullptr ? dialog->window() : window;
    if (target != window) {
        target->raise();
    }
    target->activateWindow();
}

} // namespace rillmint
