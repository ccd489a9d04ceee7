#include "screens/slot_panel.h"

#include "screens/reel_grid.h"
#include "screens/steady_line_label.h"
#include "screens/styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rillmint {

namespace {
constexpr int kEffectsMinimumHeightPx = 80;
} // namespace

SlotPanel::SlotPanel(int spin_cost, QWidget *parent) : QWidget(parent) {
    auto *panel_layout = new QVBoxLayout(this);

    status_label = new QLabel(this);
    status_label->setAlignment(Qt::AlignCenter);

    auto *reel_grid = new ReelGrid(this);
    QGridLayout *grid_layout = reel_grid->grid();
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            auto *cell = new ReelCell(QStringLiteral("?"), reel_grid);
            cell->setAlignment(Qt::AlignCenter);
            grid_layout->addWidget(cell, row, column);
            grid_labels[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = cell;
        }
    }

    auto *effects_title = new QLabel(QStringLiteral("<b>--- 発動中の効果 ---</b>"), this);
    effects_title->setAlignment(Qt::AlignCenter);

    active_effects_label = new QLabel(QStringLiteral("なし"), this);
    active_effects_label->setAlignment(Qt::AlignCenter);
    active_effects_label->setWordWrap(true);
    active_effects_label->setMinimumHeight(kEffectsMinimumHeightPx);

    spin_button = new QPushButton(QStringLiteral("スピン！ (%1 ZOL)").arg(spin_cost), this);
    connect(spin_button, &QPushButton::clicked, this, &SlotPanel::spinRequested);

    result_label = new SteadyLineLabel(QStringLiteral("ショップでアイテムを買って有利に進めよう！"), this);
    result_label->setAlignment(Qt::AlignCenter);

    auto *bottom_row = new QHBoxLayout();

    credits_button = new QPushButton(QStringLiteral("スタッフロールへ"), this);
    credits_button->setStyleSheet(styles::kNavigationButton);
    connect(credits_button, &QPushButton::clicked, this, &SlotPanel::creditsRequested);
    credits_button->hide();

    back_to_title_button = new QPushButton(QStringLiteral("タイトルへ戻る"), this);
    back_to_title_button->setStyleSheet(styles::kNavigationButton);
    connect(back_to_title_button, &QPushButton::clicked, this, &SlotPanel::backToTitleRequested);

    bottom_row->addStretch();
    bottom_row->addWidget(credits_button);
    bottom_row->addWidget(back_to_title_button);

    panel_layout->addWidget(status_label);
    panel_layout->addWidget(reel_grid);
    panel_layout->addWidget(effects_title);
    panel_layout->addWidget(active_effects_label);
    panel_layout->addWidget(spin_button);
    panel_layout->addWidget(result_label);
    panel_layout->addLayout(bottom_row);
}

} // namespace rillmint
