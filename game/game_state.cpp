/*
 * Keeps the arithmetic and the ending tests of a GameState in one place. Endless mode switches off
 * the deadline count and both tests.
 */
#include "game/game_state.h"

namespace rillmint {

void reset_game_state(GameState &state, const StartingValues &start) {
    state.money = start.initial_money;
    state.tickets = start.initial_tickets;
    state.quota = start.initial_quota;
    state.deadline = start.initial_deadline;
    state.spin_cost = rules::kSpinCost;
    state.is_endless_mode = false;
    state.active_effects = ActiveEffects();
}

void charge_spin(GameState &state) {
    state.money -= state.spin_cost;
    if (!state.is_endless_mode) {
        state.deadline -= 1;
    }
}

void pay_win(GameState &state, double total_win, int win_lines_count) {
    if (total_win > 0) {
        state.money += total_win;
        state.tickets += win_lines_count;
    }
}

bool quota_reached(const GameState &state) {
    // Without the test for a positive quota, a quota of zero would count as reached with any money
    // from zero up.
    return !state.is_endless_mode && state.quota > 0 && state.money >= state.quota;
}

bool deadline_passed(const GameState &state) {
    // This can hold together with quota_reached, so the caller's order of asking decides which
    // ending wins.
    return !state.is_endless_mode && state.deadline <= 0 && state.quota > 0;
}

} // namespace rillmint
