#include "screens/reel_grid.h"

#include "game/constants.h"
#include "screens/game_accessibility.h"
#include "screens/styles.h"

#include <QAccessible>
#include <QGridLayout>
#include <QPainter>
#include <QPixmapCache>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace rillmint {

ReelCell::ReelCell(const QString &text, QWidget *parent) : QLabel(text, parent) {
    install_game_accessibility();
}

bool ReelCell::is_winning() const {
    return styleSheet().contains(styles::kWinReelTextColour);
}

bool ReelCell::event(QEvent *event) {
    const bool handled = QLabel::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange:
        // The cell paints every one of its pixels, its rounded corners included, from its cached look:
        // nothing behind it needs painting when it changes. Styling a widget with round corners clears
        // this, so it is set again after every styling.
        setAttribute(Qt::WA_OpaquePaintEvent);
        look_key_prefix_.clear();
        if (is_winning() != told_winning_) {
            // The cell's accessible name says whether it won.
            told_winning_ = is_winning();
            QAccessibleEvent name_changed(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&name_changed);
        }
        break;
    case QEvent::Resize:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
        look_key_prefix_.clear();
        break;
    default:
        break;
    }
    return handled;
}

void ReelCell::scale_symbol_font() {
    const double scale = static_cast<double>(std::min(width(), height())) / reel_layout::kReelCellPx;
    QFont scaled = font();
    if (scaled.pixelSize() > 0) {
        scaled.setPixelSize(std::max(1, static_cast<int>(std::lround(scaled.pixelSize() * scale))));
    } else {
        scaled.setPointSizeF(std::max(1.0, scaled.pointSizeF() * scale));
    }
    symbol_font_ = scaled;
}

void ReelCell::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    scale_symbol_font();
}

void ReelCell::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        scale_symbol_font();
    }
}

void ReelCell::paintEvent(QPaintEvent *) {
    // The turning reels repaint every cell twenty times a second, but a cell only ever shows one of five
    // symbols in one of two styles: each look is drawn once per size and then copied. Drawn afresh, every
    // frame would repaint the grid behind the cells and trace each large symbol's outline again.
    const qreal ratio = devicePixelRatioF();
    const QWidget *behind = parentWidget();
    const QColor behind_colour =
        behind != nullptr ? behind->palette().color(behind->backgroundRole()) : Qt::transparent;
    if (look_key_prefix_.isEmpty() || look_key_ratio_ != ratio || looks_behind_colour_ != behind_colour) {
        look_key_ratio_ = ratio;
        looks_behind_colour_ = behind_colour;
        looks_.clear();
        // Everything but the symbol, which is all that changes while the reels turn.
        look_key_prefix_ = QStringLiteral("rillmint-reel-cell|%1x%2@%3|%4|%5|%6|")
                               .arg(width())
                               .arg(height())
                               .arg(ratio)
                               .arg(symbol_font_.key())
                               .arg(qHash(styleSheet()))
                               .arg(behind_colour.rgba());
    }
    QPainter(this).drawPixmap(0, 0, look_for(text()));
}

const QPixmap &ReelCell::look_for(const QString &symbol) {
    // The cell keeps the few looks that it shows at hand: building the shared cache's key and looking it
    // up on every repaint would weigh on each frame. The pixmaps are shared with the cache, not copies.
    for (const auto &[shown, look] : looks_) {
        if (shown == symbol) {
            return look;
        }
    }
    const QString key = look_key_prefix_ + symbol;
    QPixmap look;
    if (!QPixmapCache::find(key, &look)) {
        const qreal ratio = look_key_ratio_;
        look = QPixmap(size() * ratio);
        look.setDevicePixelRatio(ratio);
        // What the grid shows through the rounded corners, then the cell as a label paints itself: its
        // styled box, its frame and its text, in the scaled font.
        look.fill(looks_behind_colour_);
        QPainter painter(&look);
        QStyleOption option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
        drawFrame(&painter);
        painter.setFont(symbol_font_);
        style()->drawItemText(&painter, contentsRect(),
                              QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                              symbol, foregroundRole());
        painter.end();
        QPixmapCache::insert(key, look);
    }
    looks_.emplace_back(symbol, look);
    return looks_.back().second;
}

ReelGrid::ReelGrid(QWidget *parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setSpacing(reel_layout::kReelSpacingPx);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setAlignment(Qt::AlignCenter);
    // The cells are sized from the grid's size, never the other way round: the grid's minimum stays its
    // own, whatever size the cells have.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ReelGrid::size_for_cells(int side) const {
    const int spacing = reel_layout::kReelSpacingPx;
    return {rules::kColumns * side + (rules::kColumns - 1) * spacing,
            rules::kRows * side + (rules::kRows - 1) * spacing};
}

QSize ReelGrid::sizeHint() const {
    return size_for_cells(reel_layout::kReelCellPx);
}

QSize ReelGrid::minimumSizeHint() const {
    return size_for_cells(reel_layout::kReelCellMinPx);
}

void ReelGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int spacing = reel_layout::kReelSpacingPx;
    const int by_width = (width() - (rules::kColumns - 1) * spacing) / rules::kColumns;
    const int by_height = (height() - (rules::kRows - 1) * spacing) / rules::kRows;
    const int side = std::max(1, std::min(by_width, by_height));
    if (side == cell_side_) {
        return;
    }
    cell_side_ = side;
    for (int index = 0; index < grid_->count(); ++index) {
        if (QWidget *cell = grid_->itemAt(index)->widget()) {
            cell->setFixedSize(side, side);
        }
    }
}

} // namespace rillmint
