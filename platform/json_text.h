#pragma once
// Reading JSON text from outside (scene files, settings and plain records,
// remote configuration, "/Data.json") with one set of rules and messages:
//
//   - text that is not JSON: "line L, column C: syntax error ..."
//   - a number no double holds (1e400): "line L, column C: number out of
//     range (1e400)"
//   - arrays and objects nested deeper than k_max_json_depth: "line L,
//     column C: nested deeper than 256 levels" (deeper nesting means nothing
//     to the game, and would cost every later copy of the value a deep
//     recursion)
//
// None of these throws; the caller puts its file name in front.
//
// Numbers read into fields must fit them: json_to_float and json_to_int
// refuse what the type cannot hold ("the number 1e+308 is out of range for a
// float") rather than let it become infinity or wrap.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace hs {

inline constexpr std::size_t k_max_json_depth = 256;

// False with `error` set (and `out` left null) when the text cannot be read.
bool parse_json_text(std::string_view text, nlohmann::json& out, std::string& error);
bool parse_json_text(std::string_view text, nlohmann::ordered_json& out, std::string& error);

// "line L, column C" of the byte at `offset` (both from 1).
std::string text_position(std::string_view text, std::size_t offset);

// The offset of the first bracket that opens level max_depth + 1, outside
// strings; npos when the text nests no deeper than that.
std::size_t find_too_deep(std::string_view text, std::size_t max_depth);

// A number within float's range (what rounds to FLT_MAX still counts).
bool json_to_float(const nlohmann::json& j, float& out, std::string& why);

// A whole number within Int's range.
template <class Int>
bool json_to_int(const nlohmann::json& j, Int& out, std::string& why) {
    static_assert(std::is_integral_v<Int>);
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (std::in_range<Int>(v)) {
            out = static_cast<Int>(v);
            return true;
        }
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (std::in_range<Int>(v)) {
            out = static_cast<Int>(v);
            return true;
        }
    } else {
        why = "expected a whole number";
        return false;
    }
    why = "the whole number " + j.dump() + " is out of range for " +
          (sizeof(Int) == 4 && std::is_signed_v<Int> ? std::string("an int") : "a " + std::to_string(sizeof(Int) * 8) + "-bit integer");
    return false;
}

}  // namespace hs
