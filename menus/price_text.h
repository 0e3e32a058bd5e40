#pragma once
// A price as the shop screens write it: thousands separated, and the unit
// named, so "2500" reads "2,500 coins".
#include <string>

namespace hs {

// A number with its thousands separated: 2500 reads "2,500".
inline std::string thousands(long long n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ",");
    return (n < 0 ? "-" : "") + digits;
}

inline std::string price_text(long long coins) { return thousands(coins) + " coins"; }

}  // namespace hs
