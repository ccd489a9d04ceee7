#include "screens/single_colour_label.h"

#include <QImage>
#include <QPainter>
#include <QStyle>

namespace rillmint {

void SingleColourLabel::paintEvent(QPaintEvent *event) {
    if (text().isEmpty()) {
        QLabel::paintEvent(event); // a picture, or nothing
        return;
    }
    // The text is drawn as QLabel draws it, but on a layer of its own, which then keeps only the glyphs'
    // shapes, filled with the text colour.
    const qreal ratio = devicePixelRatioF();
    QImage glyphs(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    glyphs.setDevicePixelRatio(ratio);
    glyphs.fill(Qt::transparent);
    {
        QPainter layer(&glyphs);
        layer.setFont(font());
        style()->drawItemText(&layer, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                              palette(), isEnabled(), text(), foregroundRole());
        layer.setCompositionMode(QPainter::CompositionMode_SourceIn);
        layer.fillRect(rect(), palette().color(foregroundRole()));
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawImage(0, 0, glyphs);
}

} // namespace rillmint
