#include "screens/reel_grid.h"

#include "game/constants.h"

#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace rillmint {

ReelCell::ReelCell(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void ReelCell::scale_symbol_font() {
    const double scale = static_cast<double>(std::min(width(), height())) / layout::kReelCellPx;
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
    // As QLabel paints a plain text, with the scaled font.
    QPainter painter(this);
    drawFrame(&painter);
    painter.setFont(symbol_font_);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), text(), foregroundRole());
}

ReelGrid::ReelGrid(QWidget *parent) : QWidget(parent) {
    grid_ = new QGridLayout(this);
    grid_->setSpacing(layout::kReelSpacingPx);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setAlignment(Qt::AlignCenter);
    // The cells are sized from the grid's size, never the other way round: the grid's minimum stays its
    // own, whatever size the cells have.
    grid_->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ReelGrid::size_for_cells(int side) const {
    const int spacing = layout::kReelSpacingPx;
    return {rules::kColumns * side + (rules::kColumns - 1) * spacing,
            rules::kRows * side + (rules::kRows - 1) * spacing};
}

QSize ReelGrid::sizeHint() const {
    return size_for_cells(layout::kReelCellPx);
}

QSize ReelGrid::minimumSizeHint() const {
    return size_for_cells(layout::kReelCellMinPx);
}

void ReelGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int spacing = layout::kReelSpacingPx;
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
