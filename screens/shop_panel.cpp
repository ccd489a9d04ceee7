#include "screens/shop_panel.h"

#include "screens/shop_item_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rillmint {

namespace {
constexpr int kTilesPerRow = 2;
constexpr int kTileSpacingPx = 10;
constexpr int kDescriptionMinimumHeightPx = 60;
} // namespace

ShopPanel::ShopPanel(const ShopItems &items, QWidget *parent) : QWidget(parent) {
    auto *panel_layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("<h2>ショップ</h2>"), this);
    title->setAlignment(Qt::AlignCenter);

    auto *scroll_area = new QScrollArea(this);
    scroll_area->setWidgetResizable(true);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setStyleSheet(QStringLiteral("QScrollArea { border: none; }"));
    // The tiles take the focus, not the area around them: no empty Tab stop, and a click on a tile leaves
    // the focus where it was.
    scroll_area->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget();
    auto *tiles = new QGridLayout(content);
    tiles->setSpacing(kTileSpacingPx);
    tiles->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    int row = 0;
    int column = 0;
    for (const auto &[name, item] : items) {
        auto *tile = new ShopItemWidget(name, item);
        connect(tile, &ShopItemWidget::clicked, this, &ShopPanel::tileClicked);
        tiles->addWidget(tile, row, column);
        item_widgets.append(tile);
        column += 1;
        if (column == kTilesPerRow) {
            column = 0;
            row += 1;
        }
    }
    scroll_area->setWidget(content);

    item_desc_label = new QLabel(shop_styles::kNoSelectionText, this);
    item_desc_label->setWordWrap(true);
    item_desc_label->setMinimumHeight(kDescriptionMinimumHeightPx);
    item_desc_label->setStyleSheet(shop_styles::kDescriptionBox);

    purchase_button = new QPushButton(QStringLiteral("購入"), this);
    purchase_button->setEnabled(false);
    connect(purchase_button, &QPushButton::clicked, this, &ShopPanel::purchaseRequested);

    panel_layout->addWidget(title);
    panel_layout->addWidget(scroll_area);
    panel_layout->addWidget(item_desc_label);
    panel_layout->addWidget(purchase_button);
}

} // namespace rillmint
