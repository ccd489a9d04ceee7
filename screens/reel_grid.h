#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <utility>
#include <vector>

class QEvent;
class QGridLayout;
class QPaintEvent;
class QResizeEvent;

namespace rillmint {

namespace reel_layout {
// Reel cells are square and follow the room the game screen has. The reel styles' symbol size is for a cell
// of kReelCellPx, and the grid asks for room for that size; it makes do with kReelCellMinPx.
inline constexpr int kReelCellPx = 100;
inline constexpr int kReelCellMinPx = 40;
inline constexpr int kReelSpacingPx = 10;
} // namespace reel_layout

// One reel cell. The reel styles give the symbol's size for a cell of the design size
// (reel_layout::kReelCellPx); the cell draws its symbol scaled to its real size, so the styles stay the same
// at every window size and a spin changes nothing but texts and colours.
class ReelCell : public QLabel {
    Q_OBJECT

public:
    explicit ReelCell(const QString &text, QWidget *parent = nullptr);

    // The font the symbol is drawn with: the style's font, scaled to the cell.
    const QFont &symbol_font() const { return symbol_font_; }
    // Whether the cell shows the win style: the red symbol is the one mark of a winning line's cell.
    bool is_winning() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Runs when the cell's size or its style changes, never for a new symbol: a spin's flicker only
    // repaints.
    void scale_symbol_font();
    // The cached look of this cell showing `symbol`, drawn first if no cell of this look has it yet.
    const QPixmap &look_for(const QString &symbol);

    QFont symbol_font_;
    // The part of the cached looks' key that holds everything but the symbol; empty when it must be made
    // again.
    QString look_key_prefix_;
    qreal look_key_ratio_ = 0.0; // the screen's pixel ratio when the prefix was made
    QColor looks_behind_colour_; // the colour behind the cell when the prefix was made
    // The looks this cell has shown since the prefix was made, by symbol.
    std::vector<std::pair<QString, QPixmap>> looks_;
    // What a screen reader was last told about winning.
    bool told_winning_ = false;
};

// Holds the reel cells in a grid layout and keeps them square, all of one size, as large as its own size
// allows, and centred. It asks for room for cells of the design size and makes do with much less, so the
// game screen fits small windows and fills large ones.
class ReelGrid : public QWidget {
    Q_OBJECT

public:
    explicit ReelGrid(QWidget *parent = nullptr);

    QGridLayout *grid() const { return grid_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize size_for_cells(int side) const;

    QGridLayout *grid_ = nullptr;
    // The side every cell was last given.
    int cell_side_ = 0;
};

} // namespace rillmint
