// The one JSON reader of outside input: where nesting is counted (never
// inside strings), and where an error points.
#include <gtest/gtest.h>

#include "platform/json_text.h"

using hs::parse_json_text;

namespace {

std::string nested(std::size_t levels, const std::string& inner = "1") {
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

}  // namespace

TEST(JsonText, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        std::string error;  // empty: reads
    };
    const std::string deep_text = "\"" + std::string(1000, '[') + "\\\"{{{\"";  // brackets and an escaped quote in a text
    const std::vector<Case> cases = {
        {nested(256), ""},
        {nested(257), "line 1, column 257: nested deeper than 256 levels"},
        {"{\"a\":\n" + nested(300) + "}", "line 2, column 256: nested deeper than 256 levels"},
        {"[" + deep_text + "]", ""},
        {"[\"\\\\\", " + nested(10) + "]", ""},  // a text ending in a backslash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        nlohmann::json j;
        std::string why;
        EXPECT_EQ(parse_json_text(c.text, j, why), c.error.empty());
        EXPECT_EQ(why, c.error);
    }
}

TEST(JsonText, NumbersNoDoubleHoldsPointAtTheirStart) {
    for (auto [text, error] : {std::pair{"[1,\n   -1e999]", "line 2, column 4: number out of range (-1e999)"},
                               std::pair{"1e400", "line 1, column 1: number out of range (1e400)"}}) {
        nlohmann::ordered_json j;
        std::string why;
        EXPECT_FALSE(parse_json_text(text, j, why));
        EXPECT_EQ(why, error);
        EXPECT_TRUE(j.is_null());
    }
}
