#pragma once
// The values the preference store keeps: int, float or text, by exact,
// case-sensitive key.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace hs {

using PrefValue = std::variant<int, float, std::string>;

enum class PrefType { Int, Float, String };

// Lets maps keyed by std::string be searched with a string_view.
struct PrefKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using PrefKeyEq = std::equal_to<>;

}  // namespace hs
