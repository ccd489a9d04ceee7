#pragma once

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

namespace rillmint {

// The banner that announces a new achievement: it slides up from the bottom edge of the widget it lives on,
// rests there and slides back down out of view. Each showing starts a rest that nothing cancels.
class AchievementPopup : public QLabel {
    Q_OBJECT

public:
    explicit AchievementPopup(QWidget *screen);

    // Shows "実績を解除しました: {name}" with the achievement's name translated, sliding in from the screen's
    // bottom edge.
    void show_name(const QString &name);
    // Slides down out of view from wherever it is, then hides.
    void withdraw();

    // The slide-in of the latest showing and the slide-out of the latest withdrawal; each replaces, and
    // discards, the one before.
    QPointer<QPropertyAnimation> anim;
    QPointer<QPropertyAnimation> anim_out;
};

} // namespace rillmint
