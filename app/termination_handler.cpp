/*
 * A caught signal becomes a byte in a socket pair, and the event loop, woken by that byte, closes
 * the window. The pair belongs to the whole process, so a byte written before a window exists
 * waits there until a notifier watches it. Destroying a handler object restores the default signal
 * actions and closes the pair.
 */
#include "app/termination_handler.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rillmint {

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a descriptor; the event loop reads the other end.
int signal_pipe[2] = {-1, -1};

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe[0], &byte, 1);
}
} // namespace

void TerminationHandler::catch_signals() {
    if (signal_pipe[0] >= 0) {
        return;
    }
    // Neither end blocks: on_signal cannot stall on a full buffer, and the draining loop in
    // close_window ends once the pair is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signal_pipe) != 0) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal_number : kSignals) {
        ::sigaction(signal_number, &action, nullptr);
    }
}

TerminationHandler::TerminationHandler(QWidget *window, QObject *parent) : QObject(parent), window_(window) {
    catch_signals();
    if (signal_pipe[1] < 0) {
        return;
    }
    notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationHandler::close_window);
}

TerminationHandler::~TerminationHandler() {
    // The default actions come back first, so that no later signal writes to a closed descriptor.
    for (int signal_number : kSignals) {
        ::signal(signal_number, SIG_DFL);
    }
    for (int &descriptor : signal_pipe) {
        if (descriptor >= 0) {
            ::close(descriptor);
            descriptor = -1;
        }
    }
}

void TerminationHandler::close_window() {
    char buffer[16];
    while (::read(signal_pipe[1], buffer, sizeof buffer) > 0) {
    }
    window_->close();
}

} // namespace rillmint
