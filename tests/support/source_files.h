#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

namespace rillmint::testing {

// A C++ source of the project, read whole.
struct SourceFile {
    QString path;                // as found
    QString relative;            // to the root it was found under
    std::optional<QString> text; // none when it cannot be read
};

// Every C++ source (*.h, *.cpp) of `folder` under `root`, its subfolders included.
inline std::vector<SourceFile> source_files(const QString &root, const QString &folder) {
    std::vector<SourceFile> sources;
    QDirIterator files(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        SourceFile source;
        source.path = files.next();
        source.relative = QDir(root).relativeFilePath(source.path);
        QFile file(source.path);
        if (file.open(QIODevice::ReadOnly)) {
            source.text = QString::fromUtf8(file.readAll());
        }
        sources.push_back(source);
    }
    return sources;
}

} // namespace rillmint::testing
