#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QList>

namespace rillmint::testing {

// The colours a button is painted with where its face shows: midway along each edge, just inside it and
// clear of the rounded corners. A button drawn without a face shows what lies behind it there instead.
inline QList<QColor> button_face_colours(QAbstractButton *button) {
    const QImage face = button->grab().toImage();
    const int width = face.width();
    const int height = face.height();
    return {face.pixelColor(6, height / 2), face.pixelColor(width - 7, height / 2),
            face.pixelColor(width / 2, 3), face.pixelColor(width / 2, height - 4)};
}

} // namespace rillmint::testing
