#pragma once

#include <QLibraryInfo>
#include <QString>

class QCoreApplication;

namespace rillmint {

// Installs Qt's own Japanese texts (the message boxes' standard buttons: はい, いいえ, OK) on `app`, whatever
// the desktop's locale, since every other text of the game is Japanese. Reads qtbase_ja.qm from `folder`,
// Qt's translations by default; where the file is missing, Qt's texts stay in English and it returns false.
bool install_qt_translation(QCoreApplication &app,
                            const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace rillmint
