/*
 * Builds the shop's tile grid, description box and purchase button, and turns presses on them into
 * signals. A click on a tile only emits itemClicked; the selection changes when select_item is
 * called, which moves the mark, fills the description box and enables the button.
 * selected_item_widget_ holds that choice until end_selection clears it. The button's enabled
 * state is separate and has its own setter.
 */
#include "screens/shop_panel.h"

#include "screens/shop_item_widget.h"
#include "screens/shop_texts.h"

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
    setObjectName(QStringLiteral("shop_panel"));
    auto *panel_layout = new QVBoxLayout(this);

    auto *title = new QLabel(tr("<h2>ショップ</h2>"), this);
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
    // Each tile keeps a reference to its item, so the table passed in must outlive the panel.
    for (const auto &[name, item] : items) {
        // Created without a parent: addWidget hands the tile to content, whose grid layout
        // ShopItemWidget::move_focus needs for the arrow keys.
        auto *tile = new ShopItemWidget(name, item);
        connect(tile, &ShopItemWidget::clicked, this,
                [this, tile] { Q_EMIT itemClicked(tile->item_name()); });
        tiles->addWidget(tile, row, column);
        item_widgets_.append(tile);
        // Tiles fill a row before the next one starts: with two to a row, the third tile lands at
        // row 1, column 0.
        column += 1;
        if (column == kTilesPerRow) {
            column = 0;
            row += 1;
        }
    }
    // The scroll area takes ownership of content, and Qt wants the content's layout set before
    // this call.
    scroll_area->setWidget(content);

    item_desc_label_ = new QLabel(no_selection_text(), this);
    item_desc_label_->setObjectName(QStringLiteral("item_description"));
    item_desc_label_->setWordWrap(true);
    item_desc_label_->setMinimumHeight(kDescriptionMinimumHeightPx);
    item_desc_label_->setStyleSheet(shop_styles::kDescriptionBox);

    purchase_button_ = new QPushButton(tr("購入"), this);
    purchase_button_->setObjectName(QStringLiteral("purchase"));
    purchase_button_->setEnabled(false);
    connect(purchase_button_, &QPushButton::clicked, this, &ShopPanel::purchaseRequested);

    panel_layout->addWidget(title);
    panel_layout->addWidget(scroll_area);
    panel_layout->addWidget(item_desc_label_);
    panel_layout->addWidget(purchase_button_);
}

QString ShopPanel::no_selection_text() {
    return tr("アイテムを選択してください");
}

ShopItemWidget *ShopPanel::tile_of(const QString &item_name) const {
    for (ShopItemWidget *tile : item_widgets_) {
        if (tile->item_name() == item_name) {
            return tile;
        }
    }
    return nullptr;
}

void ShopPanel::mark(ShopItemWidget *tile) {
    // The mark is a text replacement, so the border strings must match the tile's style sheet
    // exactly. A new tile has the dark border in its plain rule and the blue one in its hover
    // rule; both turn green. After unmark both are blue, and the first replacement alone finds
    // them.
    tile->setStyleSheet(tile->styleSheet()
                            .replace(shop_styles::kHoverBorder, shop_styles::kSelectedBorder)
                            .replace(shop_styles::kNewBorder, shop_styles::kSelectedBorder));
    tile->set_selected(true);
}

void ShopPanel::unmark(ShopItemWidget *tile) {
    tile->setStyleSheet(tile->styleSheet().replace(shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
    tile->set_selected(false);
}

void ShopPanel::select_item(const QString &item_name) {
    ShopItemWidget *tile = tile_of(item_name);
    // An unknown name leaves the current selection, description and button as they are.
    if (tile == nullptr) {
        return;
    }
    // Unmarking comes before marking: the other way round, selecting the same tile again would
    // leave it without its mark.
    if (selected_item_widget_ != nullptr) {
        unmark(selected_item_widget_);
    }
    mark(tile);
    selected_item_widget_ = tile;
    const ShopItem &item = tile->item_data();
    // The name and description go in with one arg call, so a "%2" inside the name is not taken for
    // the description's place.
    item_desc_label_->setText(tr("<b>%1</b><br>%2<br><small>必要: 券%3枚</small>")
                                  .arg(shown_item_name(item), shown_item_description(item))
                                  .arg(item.cost));
    purchase_button_->setEnabled(true);
}

const ShopItem *ShopPanel::selected_item() const {
    return selected_item_widget_ != nullptr ? &selected_item_widget_->item_data() : nullptr;
}

void ShopPanel::end_selection(const QString &item_name) {
    // The tile is looked up by name; an unknown name unmarks nothing, but the selection is still
    // cleared.
    if (ShopItemWidget *bought = tile_of(item_name)) {
        unmark(bought);
    }
    selected_item_widget_ = nullptr;
    item_desc_label_->setText(no_selection_text());
}

void ShopPanel::set_purchase_enabled(bool enabled) {
    purchase_button_->setEnabled(enabled);
}

bool ShopPanel::is_purchase_enabled() const {
    return purchase_button_->isEnabled();
}

} // namespace rillmint
