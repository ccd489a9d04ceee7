#pragma once

#include "game/symbols.h"

#include <QString>

namespace rillmint {

// What a game tells as it happens, at the moment it happens and in the order it runs: for the achievements
// to count, the sounds to play and the tests to follow. Each report does nothing unless overridden, and a
// game that nobody listens to (the simulator's) tells nobody.
class GameReports {
public:
    virtual ~GameReports() = default;

    // A spin is accepted, before anything is charged.
    virtual void spin_accepted() {}
    // A spin has been charged and counts towards the spin achievements.
    virtual void spin_counted() {}
    // A winning line, as it is found: its symbol and its win before the payout effects.
    virtual void line_won(Symbol /*symbol*/, int /*win*/) {}
    // A spin's win is about to be paid.
    virtual void win_about_to_be_paid() {}
    // A purchase has passed the ticket test and is about to be paid for.
    virtual void purchase_accepted() {}
    // An item of delayed payouts was bought: an investment, as the achievements count them.
    virtual void delayed_payout_bought() {}
    // The moment that earns the achievement with this key ("jackpot", "first_purchase", …).
    virtual void achievement_earned(const QString & /*key*/) {}
};

} // namespace rillmint
