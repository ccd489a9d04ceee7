/*
 * Lays out the status line, reels, effects box, spin button, result line and navigation buttons,
 * and shows the values it is handed. Button clicks leave as signals; the game's values come in
 * through the show methods and are turned straight into label texts. The reels have two
 * independent sides: show_grid and show_column change only symbols, while mark_winning_cells and
 * reset_colors change only styles. A win mark therefore outlives new symbols until reset_colors is
 * called.
 */
#include "screens/slot_panel.h"

#include "screens/reel_grid.h"
#include "screens/shop_texts.h"
#include "screens/steady_line_label.h"
#include "screens/styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace rillmint {

namespace {
constexpr int kEffectsMinimumHeightPx = 80;

const QString kNoEffectsStyle =
    QStringLiteral("color: #95a5a6; border: 1px dashed #7f8c8d; padding: 5px; border-radius: 5px;");
const QString kEffectsStyle =
    QStringLiteral("color: #2ecc71; border: 1px solid #27ae60; padding: 5px; border-radius: 5px;");
} // namespace

// Rounds to the nearest whole number, halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
// Going through an integer also keeps large amounts in plain digits, where QString::number on the
// double 1234567 would give "1.23457e+06". The amount must be finite and fit a long long.
QString format_zol(double amount) {
    return QString::number(static_cast<qlonglong>(std::llround(amount)));
}

const QString &SlotPanel::base_reel_style() {
    return styles::kBaseReel;
}

const QString &SlotPanel::win_reel_style() {
    // Made once, on the first call, by swapping the text colour inside a copy of the base style.
    // Everything else, the symbol size included, stays equal to the base, so marking a win changes
    // only the colour. The base style must contain kReelTextColour for the two styles to differ.
    static const QString style =
        QString(styles::kBaseReel).replace(styles::kReelTextColour, styles::kWinReelTextColour);
    return style;
}

SlotPanel::SlotPanel(int spin_cost, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("slot_panel"));
    auto *panel_layout = new QVBoxLayout(this);

    status_label_ = new QLabel(this);
    status_label_->setObjectName(QStringLiteral("status_line"));
    status_label_->setAlignment(Qt::AlignCenter);

    auto *reel_grid = new ReelGrid(this);
    QGridLayout *grid_layout = reel_grid->grid();
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            auto *reel_cell = new ReelCell(QStringLiteral("?"), reel_grid);
            reel_cell->setObjectName(QStringLiteral("cell_%1_%2").arg(row).arg(column));
            reel_cell->setAlignment(Qt::AlignCenter);
            grid_layout->addWidget(reel_cell, row, column);
            // reel_grid owns the cell as its parent; this table only lets cell() reach it by row
            // and column.
            grid_labels_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = reel_cell;
        }
    }

    auto *effects_title = new QLabel(tr("<b>--- 発動中の効果 ---</b>"), this);
    effects_title->setAlignment(Qt::AlignCenter);

    active_effects_label_ = new QLabel(no_effects_text(), this);
    active_effects_label_->setObjectName(QStringLiteral("effects_summary"));
    active_effects_label_->setAlignment(Qt::AlignCenter);
    active_effects_label_->setWordWrap(true);
    active_effects_label_->setMinimumHeight(kEffectsMinimumHeightPx);

    spin_button_ = new QPushButton(tr("スピン！ (%1 ZOL)").arg(spin_cost), this);
    spin_button_->setObjectName(QStringLiteral("spin"));
    // The click is passed on as a signal; the panel itself starts no spin.
    connect(spin_button_, &QPushButton::clicked, this, &SlotPanel::spinRequested);

    result_label_ = new SteadyLineLabel(tr("ショップでアイテムを買って有利に進めよう！"), this);
    result_label_->setObjectName(QStringLiteral("result_line"));
    result_label_->setAlignment(Qt::AlignCenter);

    auto *bottom_row = new QHBoxLayout();

    credits_button_ = new QPushButton(tr("スタッフロールへ"), this);
    credits_button_->setObjectName(QStringLiteral("credits"));
    credits_button_->setStyleSheet(styles::kNavigationButton);
    connect(credits_button_, &QPushButton::clicked, this, &SlotPanel::creditsRequested);
    // Hidden explicitly, so that showing the panel does not show it too; set_credits_shown brings
    // it out.
    credits_button_->hide();

    back_to_title_button_ = new QPushButton(tr("タイトルへ戻る"), this);
    back_to_title_button_->setObjectName(QStringLiteral("back_to_title"));
    back_to_title_button_->setStyleSheet(styles::kNavigationButton);
    connect(back_to_title_button_, &QPushButton::clicked, this, &SlotPanel::backToTitleRequested);

    // The stretch takes the spare width and pushes the buttons to the row's end. A hidden credits
    // button takes no room, so the title button keeps its place there either way.
    bottom_row->addStretch();
    bottom_row->addWidget(credits_button_);
    bottom_row->addWidget(back_to_title_button_);

    panel_layout->addWidget(status_label_);
    panel_layout->addWidget(reel_grid);
    panel_layout->addWidget(effects_title);
    panel_layout->addWidget(active_effects_label_);
    panel_layout->addWidget(spin_button_);
    panel_layout->addWidget(result_label_);
    panel_layout->addLayout(bottom_row);
}

QString SlotPanel::no_effects_text() {
    return tr("なし");
}

// The row must lie in 0 to rules::kRows - 1 and the column in 0 to rules::kColumns - 1: a negative
// value would become a huge index in the cast.
QLabel *SlotPanel::cell(int row, int column) const {
    return grid_labels_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void SlotPanel::show_status(const Status &status) {
    // Endless mode shows the money as a score and leaves out the quota and deadline.
    if (status.is_endless_mode) {
        status_label_->setText(
            tr("<b><font color='#f1c40f'>エンドレスモード</font></b><br><b>スコア:</b> %1 ZOL | "
               "<b>引換券:</b> %2枚")
                .arg(format_zol(status.money))
                .arg(status.tickets));
    } else {
        status_label_->setText(
            tr("<b>所持金:</b> %1 ZOL | <b>引換券:</b> %2枚 | <b>ノルマ:</b> %3 | <b>期限:</b> %4")
                .arg(format_zol(status.money))
                .arg(status.tickets)
                .arg(status.quota)
                .arg(status.deadline));
    }

    QStringList lines;
    for (const EffectLine &line : status.effects) {
        // An effect line may come without an item; it then gets a placeholder name and keeps its
        // counts.
        const QString name = line.item != nullptr ? shown_item_name(*line.item) : tr("不明");
        // The form decides which numbers are shown. In the untranslated text, Records with count 2
        // and left 3 reads "x2 (最短あと3スピン)", Spins and Charges use left alone, and NextWin uses
        // neither. There is no default case, so a form not listed here would add no line.
        switch (line.form) {
        case EffectLine::Form::Records:
            lines.append(tr("<b>%1</b> x%2 (最短あと%3スピン)").arg(name).arg(line.count).arg(line.left));
            break;
        case EffectLine::Form::Spins:
            lines.append(tr("<b>%1</b> (あと%2スピン)").arg(name).arg(line.left));
            break;
        case EffectLine::Form::Charges:
            lines.append(tr("<b>%1</b> (あと%2回)").arg(name).arg(line.left));
            break;
        case EffectLine::Form::NextWin:
            lines.append(tr("<b>%1</b> (次の当たりで発動)").arg(name));
            break;
        }
    }
    active_effects_label_->setText(lines.isEmpty() ? no_effects_text() : lines.join(QStringLiteral("<br>")));
    // The same test picks the text and the style, so the dashed grey box goes with the "none" text
    // and the solid green one with a list of effects.
    const QString &style = lines.isEmpty() ? kNoEffectsStyle : kEffectsStyle;
    // An unchanged style sheet is not set again: that would re-polish the label for nothing.
    if (active_effects_label_->styleSheet() != style) {
        active_effects_label_->setStyleSheet(style);
    }
}

void SlotPanel::show_result(const QString &text) {
    result_label_->setText(text);
}

// Only the texts change, so each cell repaints without scaling its font again, and win marks stay
// on.
void SlotPanel::show_grid(const Grid &grid) {
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            cell(row, column)
                ->setText(symbol_text(grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
        }
    }
}

// Writes one column from the top row down and leaves the other columns' symbols alone.
void SlotPanel::show_column(int column, const std::array<Symbol, rules::kRows> &symbols) {
    for (int row = 0; row < rules::kRows; ++row) {
        cell(row, column)->setText(symbol_text(symbols[static_cast<std::size_t>(row)]));
    }
}

// Only adds marks: a cell whose entry is false keeps the style it has. Call reset_colors first
// when marks from an earlier result may still be there.
void SlotPanel::mark_winning_cells(const CellMarks &cells) {
    for (int row = 0; row < rules::kRows; ++row) {
        for (int column = 0; column < rules::kColumns; ++column) {
            if (cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) {
                cell(row, column)->setStyleSheet(win_reel_style());
            }
        }
    }
}

void SlotPanel::reset_colors() {
    for (auto &row : grid_labels_) {
        for (QLabel *reel_cell : row) {
            // Setting a style sheet re-polishes the cell even when it is unchanged: a frame of the animation
            // at the start of every spin.
            if (reel_cell->styleSheet() != base_reel_style()) {
                reel_cell->setStyleSheet(base_reel_style());
            }
        }
    }
}

void SlotPanel::set_spin_enabled(bool enabled) {
    spin_button_->setEnabled(enabled);
}

// Qt reports the effective state, so this is also false while a parent of the button is disabled.
bool SlotPanel::is_spin_enabled() const {
    return spin_button_->isEnabled();
}

// Goes through the button, so it emits spinRequested just as a mouse click does, and does nothing
// while the button is disabled.
void SlotPanel::press_spin() {
    spin_button_->click();
}

void SlotPanel::set_credits_shown(bool shown) {
    credits_button_->setVisible(shown);
}

} // namespace rillmint
