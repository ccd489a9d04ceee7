#include "app/blocked_close_filter.h"
#include "app/process_end.h"
#include "app/process_start.h"
#include "app/qt_translation.h"
#include "app/rillmint.h"
#include "app/single_instance.h"
#include "app/termination_handler.h"
#include "app/window_placement.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace {

// The game in its window until the window closes; returns the event loop's status.
int play(QApplication &app, rillmint::SingleInstance &instance) {
    int status = 0;
    {
        rillmint::Rillmint window;
        rillmint::TerminationHandler termination(&window);
        rillmint::BlockedCloseFilter blocked_close(&window);
        window.setGeometry(rillmint::fit_on_screen(window.geometry(), window.screen()->availableGeometry()));
        window.show();
        // Once the window is shown, so that an ask already taken is answered rather than turned away.
        instance.serve(&window);
        status = app.exec();
        instance.stop_serving();
    }
    // The window is gone and its last save is on the disk: a later start may take the folder.
    instance.release();
    return status;
}

} // namespace

int main(int argc, char *argv[]) {
    rillmint::begin_process();
    rillmint::TerminationHandler::catch_signals();
    int status = 0;
    {
        QApplication app(argc, argv);
        // Matches the window to its menu entry on the desktop.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.rillmint.Rillmint"));
        rillmint::install_qt_translation(app);
        // The save folder is the working directory: one game at a time plays in it.
        rillmint::SingleInstance instance(QDir::currentPath());
        switch (instance.claim()) {
        case rillmint::SingleInstance::Claim::Playing:
            status = play(app, instance);
            break;
        case rillmint::SingleInstance::Claim::HandedOver:
            break;
        case rillmint::SingleInstance::Claim::Unanswered:
            rillmint::SingleInstance::tell_unanswered();
            status = EXIT_FAILURE;
            break;
        }
    }
    rillmint::end_process(status);
}
