#pragma once

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdlib>

namespace rillmint::testing {

// Writes a small picture of one colour to `path` inside `directory`, making its folder; the file name's
// suffix gives the format.
inline bool place_plain_picture(const QDir &directory, const QString &path, const QColor &colour) {
    const QString file = directory.filePath(path);
    if (!QDir().mkpath(QFileInfo(file).path())) {
        return false;
    }
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(file);
}

// Equal but for what a JPEG's compression changes in a plain colour.
inline bool near_colour(const QColor &seen, const QColor &expected) {
    constexpr int kJpegTolerance = 6;
    return std::abs(seen.red() - expected.red()) <= kJpegTolerance &&
           std::abs(seen.green() - expected.green()) <= kJpegTolerance &&
           std::abs(seen.blue() - expected.blue()) <= kJpegTolerance;
}

} // namespace rillmint::testing
