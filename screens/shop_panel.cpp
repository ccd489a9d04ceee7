// The shop panel: its tiles in a scrolling grid, the description box, the purchase button and the selection.
#include "app/rillmint.h"
#include "screens/shop_item_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rillmint {

namespace {
constexpr int kTilesPerRow = 2;
} // namespace

void Rillmint::setup_shop_ui() {
    auto *panel = new QWidget();
    auto *panel_layout = new QVBoxLayout(panel);

    auto *title = new QLabel(QStringLiteral("<h2>ショップ</h2>"), panel);
    title->setAlignment(Qt::AlignCenter);

    auto *scroll_area = new QScrollArea(panel);
    scroll_area->setWidgetResizable(true);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setStyleSheet(QStringLiteral("QScrollArea { border: none; }"));
    // The tiles take the focus, not the area around them: no empty Tab stop, and a click on a tile leaves
    // the focus where it was.
    scroll_area->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget();
    auto *tiles = new QGridLayout(content);
    tiles->setSpacing(10);
    tiles->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    int row = 0;
    int column = 0;
    for (const auto &[name, item] : shop_items) {
        auto *tile = new ShopItemWidget(name, item);
        connect(tile, &ShopItemWidget::clicked, this, &Rillmint::select_shop_item);
        tiles->addWidget(tile, row, column);
        item_widgets.append(tile);
        column += 1;
        if (column == kTilesPerRow) {
            column = 0;
            row += 1;
        }
    }
    scroll_area->setWidget(content);

    selected_item_widget = nullptr;

    item_desc_label = new QLabel(shop_styles::kNoSelectionText, panel);
    item_desc_label->setWordWrap(true);
    item_desc_label->setMinimumHeight(60);
    item_desc_label->setStyleSheet(shop_styles::kDescriptionBox);

    purchase_button = new QPushButton(QStringLiteral("購入"), panel);
    purchase_button->setEnabled(false);

    panel_layout->addWidget(title);
    panel_layout->addWidget(scroll_area);
    panel_layout->addWidget(item_desc_label);
    panel_layout->addWidget(purchase_button);

    connect(purchase_button, &QPushButton::clicked, this, &Rillmint::purchase_item);
    main_layout->addWidget(panel);
}

void Rillmint::select_shop_item(QWidget *item_widget) {
    auto *tile = qobject_cast<ShopItemWidget *>(item_widget);
    if (tile == nullptr) {
        return;
    }
    if (selected_item_widget != nullptr) {
        selected_item_widget->setStyleSheet(selected_item_widget->styleSheet().replace(
            shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
        selected_item_widget->set_selected(false);
    }
    tile->setStyleSheet(tile->styleSheet()
                            .replace(shop_styles::kHoverBorder, shop_styles::kSelectedBorder)
                            .replace(shop_styles::kNewBorder, shop_styles::kSelectedBorder));
    selected_item_widget = tile;
    tile->set_selected(true);
    item_desc_label->setText(QStringLiteral("<b>%1</b><br>%2<br><small>必要: 券%3枚</small>")
                                 .arg(tile->item_name, tile->item_data.desc)
                                 .arg(tile->item_data.cost));
    purchase_button->setEnabled(true);
}

} // namespace rillmint
