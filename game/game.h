#pragma once

#include "game/effects.h"
#include "game/game_reports.h"
#include "game/game_state.h"
#include "game/random_source.h"
#include "game/shop_table.h"
#include "game/symbols.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace rillmint {

// How a spin or a purchase leaves the game.
enum class Ending {
    None,           // the game goes on
    QuotaReached,   // the quota dialog asks: the staff roll, or endless mode
    DeadlinePassed, // normal mode with the deadline used up: game over
    ScoreRanOut,    // endless mode with money that no longer covers a spin: game over
};

using CellMarks = std::array<std::array<bool, rules::kColumns>, rules::kRows>;

// What beginning a spin came to.
struct SpinStart {
    // Ending::ScoreRanOut when the spin was refused: nothing was charged or drawn.
    Ending ending = Ending::None;
    // What the items of delayed payouts paid at the start of this spin (already added to the money), per item
    // in the order of the active effects.
    ItemPayouts payouts;

    bool refused() const { return ending != Ending::None; }
};

// What settling a spin came to.
struct SpinSettlement {
    double total_win = 0;
    int win_lines_count = 0;
    CellMarks winning_cells{};
    Ending ending = Ending::None; // None, QuotaReached or DeadlinePassed
};

// What a purchase came to.
struct Purchase {
    enum class Outcome {
        Bought,
        TooFewTickets, // nothing changed
        NoSuchItem,    // no item has the name: nothing changed
    };
    Outcome outcome = Outcome::NoSuchItem;
    const ShopItem *item = nullptr; // the item asked for, unless there is none
    bool quota_reached = false;

    bool bought() const { return outcome == Outcome::Bought; }
};

// What the status line above the reels and the effects summary below them show.
struct Status {
    double money = 0;
    int tickets = 0;
    int quota = 0;
    int deadline = 0;
    bool is_endless_mode = false;
    EffectLines effects; // empty when no effect runs
};

// The rules of the game, without a window: the game state, the active effects and the one source of
// chance, and the sequences of a spin, a purchase and an ending in the order the game runs them. Whoever
// shows the game asks it and shows the answers; what happens along the way is told to its listeners (see
// GameReports) at the moment it happens.
class Game {
public:
    // Every draw of the game comes from `random`; without one, an unpredictable one is made.
    explicit Game(std::unique_ptr<RandomSource> random = nullptr);
    ~Game();
    Game(const Game &) = delete;
    Game &operator=(const Game &) = delete;

    // `reports` hears everything the game tells from now on, after the listeners before it. It must outlive
    // the game, or be taken off first.
    void add_reports(GameReports &reports);
    void remove_reports(GameReports &reports);

    // The state of the game in play. Tests and tools may set a position up through it.
    GameState &state() { return state_; }
    const GameState &state() const { return state_; }
    const StartingValues &start() const { return start_; }
    const ShopItems &shop_items() const { return items_; }
    // The outcome of the last spin drawn; a new game leaves it. Tests and tools may set an outcome up
    // through it.
    Grid &grid_results() { return grid_results_; }
    const Grid &grid_results() const { return grid_results_; }
    RandomSource &random() { return *random_; }
    // One symbol drawn for a turning column's flicker.
    Symbol random_symbol();

    // The game state of a fresh game: money, tickets, quota, deadline, spin cost, normal mode, no effects.
    void setup_game_variables();
    // A fresh game; returns the random grid that it opens with, shown only (the last outcome stays).
    Grid new_game();

    // A press of Spin: in endless mode without the money for it, the game is over; otherwise the cost is
    // charged (in normal mode below zero too) and the deadline counted down, the effects age and may pay,
    // and the outcome is drawn into grid_results().
    SpinStart begin_spin();
    // The last column has stopped: the winning lines pay, the payout effects act, and the game goes on or
    // ends.
    SpinSettlement settle_spin();
    // Buys the item with this display name.
    Purchase purchase(const QString &item_name);
    // The status line and the effects summary as they stand; reports the money achievements.
    Status update_status();
    // The quota was reached and the dialog asks.
    void achieve_quota();
    // Endless mode: the quota taken off the money, which is the score from now on.
    void enter_endless_mode();
    // The game is lost, whatever the reason.
    void game_over();

    // The rules' own steps of a spin, in the order begin_spin runs them.
    // Ages the effects; returns what the delayed payouts paid (already added to the money).
    ItemPayouts process_effects_before_spin();
    void generate_results();

private:
    std::unique_ptr<RandomSource> random_;
    const ShopItems &items_ = shop_table();
    const StartingValues start_;
    GameState state_;
    Grid grid_results_ = empty_grid();
    std::vector<GameReports *> reports_;

    void earn(const QString &key) {
        tell([&key](GameReports &listener) { listener.achievement_earned(key); });
    }
    // Tells every listener, in the order they were added.
    template <typename Report> void tell(Report report) {
        for (GameReports *listener : reports_) {
            report(*listener);
        }
    }
};

} // namespace rillmint
