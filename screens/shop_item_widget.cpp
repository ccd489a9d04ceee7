#include "screens/shop_item_widget.h"

#include "screens/game_accessibility.h"
#include "screens/picture_loader.h"
#include "screens/shop_texts.h"
#include "screens/single_colour_label.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace rillmint {

namespace {
constexpr int kTileSizePx = 120;
constexpr int kPicturePx = 60;
// Narrower than this a name is hard to read: it wraps instead.
constexpr int kNarrowestNameStretch = 60;
} // namespace

ShopItemWidget::ShopItemWidget(const QString &item_name, const ShopItem &item_data, QWidget *parent)
    : QWidget(parent), item_name_(item_name), item_data_(item_data) {
    auto *tile_layout = new QVBoxLayout(this);
    tile_layout->setAlignment(Qt::AlignCenter);
    tile_layout->setContentsMargins(5, 5, 5, 5);
    tile_layout->setSpacing(2);

    image_label = new SingleColourLabel(this);
    image_label->setObjectName(QStringLiteral("picture"));
    const QPixmap picture =
        pictures::for_label(item_data.picture(), QSize(kPicturePx, kPicturePx), devicePixelRatioF());
    if (picture.isNull()) {
        image_label->setText(tr("❓"));
        image_label->setStyleSheet(shop_styles::kMissingPicture);
    } else {
        image_label->setPixmap(picture);
    }
    image_label->setAlignment(Qt::AlignCenter);
    tile_layout->addWidget(image_label);

    name_label = new QLabel(tr("<b>%1</b><br><small>(券%2枚)</small>")
                                .arg(shown_item_name(item_data).toHtmlEscaped())
                                .arg(item_data.cost),
                            this);
    name_label->setObjectName(QStringLiteral("name"));
    name_label->setAlignment(Qt::AlignCenter);
    name_label->setStyleSheet(QStringLiteral("color: #ecf0f1;"));
    // A last resort: a name still too wide when condensed goes on to a second line.
    name_label->setWordWrap(true);
    // The label's font is known only once the window's style sheet reaches it.
    name_label->installEventFilter(this);
    tile_layout->addWidget(name_label);

    setCursor(Qt::PointingHandCursor);
    // Tab only: a click selects without taking the focus, so Space after a click still spins.
    setFocusPolicy(Qt::TabFocus);
    install_game_accessibility();
    // A plain QWidget subclass paints its style sheet's background and border only when asked to.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(shop_styles::kTile);
    setFixedSize(kTileSizePx, kTileSizePx);
}

bool ShopItemWidget::eventFilter(QObject *watched, QEvent *event) {
    if (watched == name_label && event->type() == QEvent::FontChange) {
        fit_name();
    }
    return QWidget::eventFilter(watched, event);
}

void ShopItemWidget::fit_name() {
    const QMargins margins = layout()->contentsMargins();
    const int room = width() - margins.left() - margins.right();
    QFont name_font = name_label->font();
    name_font.setBold(true);
    int stretch = 100;
    name_font.setStretch(stretch);
    const QString name = shown_item_name(item_data_);
    const int natural_width = QFontMetrics(name_font).horizontalAdvance(name);
    if (natural_width > room) {
        stretch = std::max(kNarrowestNameStretch, room * 100 / natural_width);
        // Condensed glyphs round to whole pixels: a step narrower while the name is still too wide.
        name_font.setStretch(stretch);
        while (stretch > kNarrowestNameStretch && QFontMetrics(name_font).horizontalAdvance(name) > room) {
            stretch -= 1;
            name_font.setStretch(stretch);
        }
    }
    // A new font comes back here once, with nothing left to change.
    const int current = name_label->font().stretch();
    if ((current == QFont::AnyStretch ? 100 : current) != stretch) {
        QFont fitted = name_label->font();
        fitted.setStretch(stretch);
        name_label->setFont(fitted);
    }
}

void ShopItemWidget::mousePressEvent(QMouseEvent *event) {
    Q_EMIT clicked(this);
    QWidget::mousePressEvent(event);
}

QString ShopItemWidget::accessible_name() const {
    return tr("%1、引換券%2枚").arg(shown_item_name(item_data_)).arg(item_data_.cost);
}

QString ShopItemWidget::accessible_description() const {
    return shown_item_description(item_data_);
}

void ShopItemWidget::set_selected(bool on) {
    if (selected == on) {
        return;
    }
    selected = on;
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void ShopItemWidget::press() {
    Q_EMIT clicked(this);
}

void ShopItemWidget::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key selects once, as one click does.
        if (!event->isAutoRepeat()) {
            press();
        }
        return;
    case Qt::Key_Left:
        move_focus(0, -1);
        return;
    case Qt::Key_Right:
        move_focus(0, 1);
        return;
    case Qt::Key_Up:
        move_focus(-1, 0);
        return;
    case Qt::Key_Down:
        move_focus(1, 0);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void ShopItemWidget::move_focus(int rows, int columns) {
    auto *grid = parentWidget() != nullptr ? qobject_cast<QGridLayout *>(parentWidget()->layout()) : nullptr;
    if (grid == nullptr) {
        return;
    }
    const int index = grid->indexOf(this);
    int row = 0;
    int column = 0;
    int row_span = 0;
    int column_span = 0;
    grid->getItemPosition(index, &row, &column, &row_span, &column_span);
    QLayoutItem *next = grid->itemAtPosition(row + rows, column + columns);
    QWidget *tile = next != nullptr ? next->widget() : nullptr;
    if (tile == nullptr) {
        return;
    }
    tile->setFocus(Qt::OtherFocusReason);
    for (QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (auto *scroll_area = qobject_cast<QScrollArea *>(ancestor)) {
            scroll_area->ensureWidgetVisible(tile);
            break;
        }
    }
}

void ShopItemWidget::paintEvent(QPaintEvent *event) {
    // The style sheet's box is painted before this; the focus mark goes over it.
    QWidget::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(shop_styles::kFocusMarkColour), shop_styles::kFocusMarkWidthPx, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    const int inset = shop_styles::kFocusMarkInsetPx;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), inset, inset);
}

} // namespace rillmint
