#include "app/blocked_close_filter.h"
#include "app/process_end.h"
#include "app/process_start.h"
#include "app/rillmint.h"
#include "app/termination_handler.h"
#include "app/window_placement.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[]) {
    rillmint::begin_process();
    rillmint::TerminationHandler::catch_signals();
    int status = 0;
    {
        QApplication app(argc, argv);
        // Matches the window to its menu entry on the desktop.
        QGuiApplication::setDesktopFileName(QStringLiteral("org.rillmint.Rillmint"));
        rillmint::Rillmint window;
        rillmint::TerminationHandler termination(&window);
        rillmint::BlockedCloseFilter blocked_close(&window);
        window.setGeometry(rillmint::fit_on_screen(window.geometry(), window.screen()->availableGeometry()));
        window.show();
        status = app.exec();
    }
    rillmint::end_process(status);
}
