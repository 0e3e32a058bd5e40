#pragma once
// A price as the shop screens write it: thousands separated, and the unit
// named, so "2500" reads "2,500 coins".
#include <string>

namespace hs {

inline std::string price_text(long long coins) {
    std::string digits = std::to_string(coins < 0 ? -coins : coins);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(std::size_t(i), ",");
    return (coins < 0 ? "-" : "") + digits + " coins";
}

}  // namespace hs
