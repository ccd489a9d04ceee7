#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace rillmint {

// Turns SIGTERM, SIGINT and SIGHUP (a desktop logging out, a launcher stopping the game) into a polite
// close of the main window, so the achievements are saved as they are when the player closes it.
class TerminationHandler : public QObject {
    Q_OBJECT

public:
    // Catches the signals from the very start of the process; one that arrives before the window
    // exists closes it as soon as the event loop runs.
    static void catch_signals();

    explicit TerminationHandler(QWidget *window, QObject *parent = nullptr);
    ~TerminationHandler() override;

private:
    void close_window();

    QWidget *window_;
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace rillmint
