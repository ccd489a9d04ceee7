#pragma once

#include "game/active_effects.h"
#include "game/constants.h"

namespace rillmint {

// The numbers with which every game starts.
struct StartingValues {
    int initial_money = rules::kInitialMoney;
    int initial_tickets = rules::kInitialTickets;
    int initial_quota = rules::kInitialQuota;
    int initial_deadline = rules::kInitialDeadline;
};

// What one game sets afresh. Money is a real number that only ever takes whole values; it may fall
// below zero in normal mode and holds the score in endless mode.
struct GameState {
    double money = rules::kInitialMoney;
    int tickets = rules::kInitialTickets;
    int quota = rules::kInitialQuota;
    int deadline = rules::kInitialDeadline;
    int spin_cost = rules::kSpinCost;
    bool is_endless_mode = false;
    ActiveEffects active_effects;
};

void reset_game_state(GameState &state, const StartingValues &start);

// Charges one spin: the cost always (money may go below zero in normal mode), and in normal mode one
// spin of the deadline.
void charge_spin(GameState &state);

// Pays a spin's total win and one ticket per winning line; a spin that won nothing pays nothing.
void pay_win(GameState &state, double total_win, int win_lines_count);

// Not in endless mode, a quota to reach, and money at least the quota.
bool quota_reached(const GameState &state);

// Normal mode with the deadline used up and a quota still standing.
bool deadline_passed(const GameState &state);

} // namespace rillmint
