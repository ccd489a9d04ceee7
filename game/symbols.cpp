/*
 * Keeps the symbol table and converts between a symbol's index, text and value. The order of the
 * entries is part of the contract, because kSevenSymbol and kNoteSymbol are fixed positions in it.
 */
#include "game/symbols.h"

namespace rillmint {

const std::array<SymbolEntry, kSymbolCount> &symbol_table() {
    static const std::array<SymbolEntry, kSymbolCount> table{{
        {QStringLiteral("７"), 7},
        {QStringLiteral("♥"), 3},
        {QStringLiteral("★"), 3},
        {QStringLiteral("●"), 2},
        {QStringLiteral("♪"), 1},
    }};
    return table;
}

const QStringList &symbol_texts() {
    static const QStringList texts = [] {
        QStringList list;
        for (const SymbolEntry &entry : symbol_table()) {
            list.append(entry.text);
        }
        return list;
    }();
    return texts;
}

QString symbol_text(Symbol symbol) {
    // Also catches kNoSymbol, so a cell of the empty grid shows as blank text.
    if (symbol < 0 || symbol >= kSymbolCount) {
        return QString();
    }
    return symbol_table()[static_cast<std::size_t>(symbol)].text;
}

// Compares exactly: the seven is the full-width character, so an ASCII 7 yields kNoSymbol.
Symbol symbol_from_text(const QString &text) {
    for (int i = 0; i < kSymbolCount; ++i) {
        if (symbol_table()[static_cast<std::size_t>(i)].text == text) {
            return static_cast<Symbol>(i);
        }
    }
    return kNoSymbol;
}

int symbol_value(Symbol symbol) {
    if (symbol < 0 || symbol >= kSymbolCount) {
        return 0;
    }
    return symbol_table()[static_cast<std::size_t>(symbol)].value;
}

Symbol highest_symbol() {
    Symbol best = 0;
    for (int i = 1; i < kSymbolCount; ++i) {
        // Strictly greater, so an equal value later in the table does not displace an earlier one;
        // at present 7 beats 3 and index 0 stays.
        if (symbol_value(static_cast<Symbol>(i)) > symbol_value(best)) {
            best = static_cast<Symbol>(i);
        }
    }
    return best;
}

Grid empty_grid() {
    Grid grid;
    for (GridRow &row : grid) {
        // A plain Grid starts with indeterminate cells, and zeroing them would mean the first
        // symbol, not none.
        row.fill(kNoSymbol);
    }
    return grid;
}

} // namespace rillmint
