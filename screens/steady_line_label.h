#pragma once

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace rillmint {

// A one-line label of plain text whose height does not depend on the script of its text. A line of
// Japanese, drawn with the CJK fallback font, stands a few pixels taller than a Latin one, so each change
// between the two would resize the game screen and repaint the whole window in the middle of a spin.
class SteadyLineLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize minimumSizeHint() const override { return steady(QLabel::minimumSizeHint()); }
    QSize sizeHint() const override { return steady(QLabel::sizeHint()); }

private:
    QSize steady(QSize hint) const {
        const QFontMetrics metrics(font());
        const QRect room(0, 0, 4000, 4000);
        const int text_height = metrics.boundingRect(room, Qt::AlignCenter, text()).height();
        const int mixed_height =
            metrics.boundingRect(room, Qt::AlignCenter, QStringLiteral("Ag 引換券")).height();
        hint.setHeight(std::max(hint.height(), hint.height() - text_height + mixed_height));
        return hint;
    }
};

} // namespace rillmint
