#pragma once

#include "game/constants.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace rillmint {

// A reel symbol is held as its position in the symbol table; the grid made at start-up holds no symbol.
using Symbol = std::int8_t;
inline constexpr Symbol kNoSymbol = -1;
inline constexpr int kSymbolCount = 5;

struct SymbolEntry {
    QString text;
    int value;
};

// "７" 7, "♥" 3, "★" 3, "●" 2, "♪" 1, in this order: the one table of the symbols, which the rules, the
// window's `symbols` and `symbol_keys` and the achievement statistics all read.
const std::array<SymbolEntry, kSymbolCount> &symbol_table();
// The symbols' texts in table order, made once from the table.
const QStringList &symbol_texts();
// The two symbols whose winnings the achievements count ("７" and "♪").
inline constexpr Symbol kSevenSymbol = 0;
inline constexpr Symbol kNoteSymbol = 4;
QString symbol_text(Symbol symbol);
Symbol symbol_from_text(const QString &text);
int symbol_value(Symbol symbol);
// The symbol with the greatest base value; the first in table order among equals.
Symbol highest_symbol();

using GridRow = std::array<Symbol, rules::kColumns>;
using Grid = std::array<GridRow, rules::kRows>;

Grid empty_grid();

} // namespace rillmint
