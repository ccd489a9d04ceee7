#include "app/rillmint.h"
#include "screens/shop_item_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rillmint {

namespace {
constexpr int kTileSizePx = 120;
constexpr int kPicturePx = 60;
constexpr int kTilesPerRow = 2;
} // namespace

ShopItemWidget::ShopItemWidget(const QString &item_name, const ShopItem &item_data, QWidget *parent)
    : QWidget(parent), item_name(item_name), item_data(item_data) {
    auto *tile_layout = new QVBoxLayout(this);
    tile_layout->setAlignment(Qt::AlignCenter);
    tile_layout->setContentsMargins(5, 5, 5, 5);
    tile_layout->setSpacing(2);

    image_label = new QLabel(this);
    const QPixmap picture(QStringLiteral("images/%1.png").arg(item_name));
    if (picture.isNull()) {
        image_label->setText(QStringLiteral("❓"));
        image_label->setStyleSheet(shop_styles::kMissingPicture);
    } else {
        image_label->setPixmap(
            picture.scaled(kPicturePx, kPicturePx, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    image_label->setAlignment(Qt::AlignCenter);
    tile_layout->addWidget(image_label);

    name_label = new QLabel(QStringLiteral("<b>%1</b><br><small>(券%2枚)</small>")
                                .arg(item_name.toHtmlEscaped())
                                .arg(item_data.cost),
                            this);
    name_label->setAlignment(Qt::AlignCenter);
    name_label->setStyleSheet(QStringLiteral("color: #ecf0f1;"));
    tile_layout->addWidget(name_label);

    setCursor(Qt::PointingHandCursor);
    setStyleSheet(shop_styles::kTile);
    setFixedSize(kTileSizePx, kTileSizePx);
}

void ShopItemWidget::mousePressEvent(QMouseEvent *event) {
    Q_EMIT clicked(this);
    QWidget::mousePressEvent(event);
}

void Rillmint::setup_shop_ui() {
    auto *panel = new QWidget();
    auto *panel_layout = new QVBoxLayout(panel);

    auto *title = new QLabel(QStringLiteral("<h2>ショップ</h2>"), panel);
    title->setAlignment(Qt::AlignCenter);

    auto *scroll_area = new QScrollArea(panel);
    scroll_area->setWidgetResizable(true);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_area->setStyleSheet(QStringLiteral("QScrollArea { border: none; }"));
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
    shop_scroll_area = scroll_area;
    waiting_shop_tiles = content;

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

void Rillmint::attach_shop_tiles() {
    if (waiting_shop_tiles != nullptr) {
        shop_scroll_area->setWidget(waiting_shop_tiles);
        waiting_shop_tiles = nullptr;
    }
}

void Rillmint::select_shop_item(QWidget *item_widget) {
    auto *tile = qobject_cast<ShopItemWidget *>(item_widget);
    if (tile == nullptr) {
        return;
    }
    if (selected_item_widget != nullptr) {
        selected_item_widget->setStyleSheet(selected_item_widget->styleSheet().replace(
            shop_styles::kSelectedBorder, shop_styles::kHoverBorder));
    }
    tile->setStyleSheet(tile->styleSheet()
                            .replace(shop_styles::kHoverBorder, shop_styles::kSelectedBorder)
                            .replace(shop_styles::kNewBorder, shop_styles::kSelectedBorder));
    selected_item_widget = tile;
    item_desc_label->setText(QStringLiteral("<b>%1</b><br>%2<br><small>必要: 券%3枚</small>")
                                 .arg(tile->item_name, tile->item_data.desc)
                                 .arg(tile->item_data.cost));
    purchase_button->setEnabled(true);
}

} // namespace rillmint
