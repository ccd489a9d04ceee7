#pragma once

#include "game/random_source.h"
#include "game/symbols.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

namespace rillmint::testing {

// Hands out exactly the draws a test scripts, in order. A draw of another kind or range, or one past
// the end of the script, fails the running test — unless the script was told to draw freely after its end
// (for the reels' flicker, whose number of draws depends on the clock).
class ScriptedRandomSource final : public RandomSource {
public:
    enum class WhenExhausted { Fail, DrawFreely };

    explicit ScriptedRandomSource(WhenExhausted when_exhausted = WhenExhausted::Fail);

    ScriptedRandomSource &then_fraction(double value);
    ScriptedRandomSource &then_integer(int low, int high, int value);
    ScriptedRandomSource &then_choice(int count, int index);
    // One uniform choice among the five symbols.
    ScriptedRandomSource &then_symbol(const QString &symbol);
    // The 15 choices of a fresh grid, row by row; each row is a text of three symbols.
    ScriptedRandomSource &then_grid(const QStringList &rows);

    double fraction() override;
    int integer(int low, int high) override;
    int choice_index(int count) override;

    int remaining() const { return static_cast<int>(script_.size()); }
    int draws_made() const { return draws_made_; }
    // Every mismatch seen, also after the test has been failed for it.
    const QStringList &mismatches() const { return mismatches_; }

private:
    enum class Kind { Fraction, Integer, Choice };
    struct Draw {
        Kind kind;
        int low = 0;
        int high = 0;
        double fraction = 0;
        int value = 0;
    };

    bool take(Kind kind, int low, int high, Draw &draw);
    void mismatch(const QString &message);

    std::deque<Draw> script_;
    WhenExhausted when_exhausted_;
    SystemRandomSource free_draws_{20261215};
    int draws_made_ = 0;
    QStringList mismatches_;
};

// A grid from five texts of three symbols each, top row first.
Grid grid_from_rows(const QStringList &rows);

} // namespace rillmint::testing
