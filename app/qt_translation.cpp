/*
 * Loads Qt's Japanese texts into a translator that lives as long as the application.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace rillmint {

bool install_qt_translation(QCoreApplication &app, const QString &folder) {
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) ||
        !QCoreApplication::installTranslator(translator)) {
        // Otherwise the unused translator would stay the application's child until exit.
        delete translator;
        return false;
    }
    return true;
}

} // namespace rillmint
