#pragma once

#include "game/constants.h"
#include "game/game.h"
#include "game/symbols.h"

#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace rillmint {

// An amount of ZOL as the player sees it: rounded, no decimals, no separators, minus sign if negative.
QString format_zol(double amount);

// The left half of the game screen: the status line, the 5 × 3 reel grid, the effects summary, Spin, the
// result line and the two navigation buttons, with the reel styles and the win colouring. It is told what to
// show and tells what the player pressed; it makes the texts of the status line and the effects summary.
//
// Its widgets carry object names, for whoever looks at what the player sees: "status_line", the cells
// "cell_{row}_{column}", "effects_summary", "spin", "result_line", "credits" and "back_to_title".
class SlotPanel : public QWidget {
    Q_OBJECT

public:
    // Spin's caption names what a spin costs.
    explicit SlotPanel(int spin_cost, QWidget *parent = nullptr);

    // The status line, and the effects summary in the style for none or for some.
    void show_status(const Status &status);
    void show_result(const QString &text);
    // The symbols of every cell, row by row; the cells keep their styles.
    void show_grid(const Grid &grid);
    // The five symbols of one column, rows 0 to 4; the cells keep their styles.
    void show_column(int column, const std::array<Symbol, rules::kRows> &symbols);
    // The win style on every marked cell; the others keep theirs.
    void mark_winning_cells(const CellMarks &cells);
    // Every cell back to the base style; the cells keep their symbols.
    void reset_colors();

    void set_spin_enabled(bool enabled);
    bool is_spin_enabled() const;
    // A press of Spin from the keyboard: a greyed-out Spin ignores it, as it ignores the mouse.
    void press_spin();
    // The staff roll's button, shown in endless mode only.
    void set_credits_shown(bool shown);

    // Spin, for the game screen's keys and focus.
    QPushButton *spin_button() const { return spin_button_; }

    // A reel cell's two styles: the base one, and the win one, which differs only in the symbol's colour.
    static const QString &base_reel_style();
    static const QString &win_reel_style();

Q_SIGNALS:
    void spinRequested();
    void creditsRequested();
    void backToTitleRequested();

private:
    // The effects summary while no effect runs.
    static QString no_effects_text();
    QLabel *cell(int row, int column) const;

    QLabel *status_label_ = nullptr;
    std::array<std::array<QLabel *, rules::kColumns>, rules::kRows> grid_labels_{};
    QLabel *active_effects_label_ = nullptr;
    QPushButton *spin_button_ = nullptr;
    QLabel *result_label_ = nullptr;
    QPushButton *credits_button_ = nullptr;
    QPushButton *back_to_title_button_ = nullptr;
};

} // namespace rillmint
