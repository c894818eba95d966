#pragma once

#include <string>

namespace readout::reader {

// The row recogniser's classes: 0 is CTC's blank, then one class per symbol of rowSymbols in order.
constexpr int blankClass = 0;
constexpr char rowSymbols[] = "0123456789.-";
constexpr int rowClassCount = 1 + static_cast<int>(sizeof rowSymbols) - 1;

inline char symbolOfClass(int c) { return rowSymbols[c - 1]; }

// The class of a symbol, or -1 when the alphabet has none.
inline int classOfSymbol(char symbol) {
    const std::string symbols = rowSymbols;
    const size_t at = symbols.find(symbol);
    return at == std::string::npos ? -1 : static_cast<int>(at) + 1;
}

}  // namespace readout::reader
