#pragma once

#include <QLabel>

class QPaintEvent;

namespace rillmint {

// A label of plain text drawn in the label's text colour alone. A colour font draws some glyphs in colours
// of its own, such as the emoji font's red "❓" (the only font here that has it); this label gives them the
// label's colour, like any other text.
class SingleColourLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace rillmint
