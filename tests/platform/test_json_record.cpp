/*
 * Checks that plain structs turn into JSON text and back without loss, and that bad input or
 * unwritable values fail with a message that points to the place. A struct takes part through a
 * specialization of RecordFields, which pairs each member with its name; that one list serves both
 * writing and reading. Members that are records or vectors are handled the same way at each depth,
 * which is how an error can name a path such as History[1].Coins. The sample records compare with
 * a defaulted operator==, so a round trip can be checked as a whole.
 */
#include "platform/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

struct DailyRewardsData {
    // PrevDay starts at -1, not 0, so a reader that filled missing members with zeros would be
    // caught.
    int Day = 0, Month = 0, Year = 0, PrevDay = -1;
    bool operator==(const DailyRewardsData&) const = default;
};

struct Stats {
    int Coins = 0;
    float Speed = 1.f;
    bool operator==(const Stats&) const = default;
};

// Brings together the kinds of member the tests cover: text, flag, numbers, a nested record, and
// vectors of numbers, strings, records and further vectors. Several defaults differ from zero, so
// an untouched member can be recognized.
struct Profile {
    std::string Name = "nobody";
    bool Tutorial = true;
    double Played = 0;
    Stats Totals;
    std::vector<int> Scores;
    std::vector<std::string> Tags;
    std::vector<Stats> History;
    std::vector<std::vector<float>> Grid;
    long long Id = 0;
    bool operator==(const Profile&) const = default;
};

}  // namespace

// Has to stand outside the unnamed namespace, since it specializes a template of hs, and before
// the first use of the record.
template <>
struct hs::RecordFields<DailyRewardsData> {
    static constexpr auto fields =
        std::make_tuple(hs::member("Day", &DailyRewardsData::Day), hs::member("Month", &DailyRewardsData::Month),
                        hs::member("Year", &DailyRewardsData::Year), hs::member("PrevDay", &DailyRewardsData::PrevDay));
};

template <>
struct hs::RecordFields<Stats> {
    static constexpr auto fields = std::make_tuple(hs::member("Coins", &Stats::Coins), hs::member("Speed", &Stats::Speed));
};

// Declared in an order unlike the struct's: the listed order is the one written.
template <>
struct hs::RecordFields<Profile> {
    static constexpr auto fields =
        std::make_tuple(hs::member("Name", &Profile::Name), hs::member("Totals", &Profile::Totals),
                        hs::member("Tutorial", &Profile::Tutorial), hs::member("Played", &Profile::Played),
                        hs::member("Scores", &Profile::Scores), hs::member("Tags", &Profile::Tags),
                        hs::member("History", &Profile::History), hs::member("Grid", &Profile::Grid),
                        hs::member("Id", &Profile::Id));
};

TEST(JsonRecord, CompactTextMatchesAStandardWriter) {
    DailyRewardsData d{16, 5, 2024, -1};
    EXPECT_EQ(hs::to_json_text(d), R"({"Day":16,"Month":5,"Year":2024,"PrevDay":-1})");
    // The JSON value must keep the listed order too, or its dump would differ from the text
    // written directly.
    EXPECT_EQ(hs::to_json(d).dump(), hs::to_json_text(d));
    EXPECT_TRUE(hs::to_json(d)["Day"].is_number_integer());
    EXPECT_EQ(hs::to_json_text(d, hs::JsonStyle::Pretty),
              "{\n  \"Day\": 16,\n  \"Month\": 5,\n  \"Year\": 2024,\n  \"PrevDay\": -1\n}");
}

TEST(JsonRecord, NestedRecordRoundTripsWithShortFloats) {
    Profile p;
    // The escapes are the UTF-8 bytes of é and è. A hex escape runs on as long as hex digits
    // follow, which works here because the next letters, l and v, are not hex digits.
    p.Name = "Ann \"the\" \xC3\xA9l\xC3\xA8ve\n";
    p.Tutorial = false;
    p.Played = 12.125;
    // Widened to double, 0.1f would print as 0.10000000149011612. The expected text has the
    // shortest form that still reads back as the same float.
    p.Totals = {250, 0.1f};
    p.Scores = {3, -7};
    p.Tags = {"a", ""};
    p.History = {{1, 2.5f}, {2, 3.f}};
    p.Grid = {{0.3f}, {}};
    p.Id = 9007199254740993LL;  // beyond a double's exact range

    const std::string text = hs::to_json_text(p);
    EXPECT_EQ(text,
              R"({"Name":"Ann \"the\" élève\n","Totals":{"Coins":250,"Speed":0.1},"Tutorial":false,)"
              R"("Played":12.125,"Scores":[3,-7],"Tags":["a",""],"History":[{"Coins":1,"Speed":2.5},)"
              R"({"Coins":2,"Speed":3.0}],"Grid":[[0.3],[]],"Id":9007199254740993})");
    EXPECT_EQ(hs::from_json_text<Profile>(text), p);

    // Floats that need every digit still come back bit for bit.
    for (float f : {1.f / 3.f, 3.4028235e38f, 1.0e-45f, -0.f, 16777217.f}) {
        // Among the values, 1.0e-45f becomes the smallest float above zero, and 16777217.f is
        // already rounded to 16777216 by the compiler, as a float has 24 significant bits.
        Stats s{0, f};
        Stats back = hs::from_json_text<Stats>(hs::to_json_text(s));
        // Needed beside the comparison below, because -0 and 0 compare equal.
        EXPECT_EQ(std::signbit(back.Speed), std::signbit(f));
        EXPECT_EQ(back.Speed, f) << hs::to_json_text(s);
    }
}

TEST(JsonRecord, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // Names match with their case, so "day" counts as unknown and Day keeps its 0.
    auto d = hs::from_json_text<DailyRewardsData>(R"({"Month":5,"Extra":{"deep":[1,2]},"day":9})");
    EXPECT_EQ(d, (DailyRewardsData{0, 5, 0, -1}));

    auto p = hs::from_json_text<Profile>(R"({"Totals":{"Coins":4}})");
    EXPECT_EQ(p.Name, "nobody");
    EXPECT_EQ(p.Totals, (Stats{4, 1.f}));

    // Reading into an existing record updates only what the text has; an
    // array in the text replaces the whole vector.
    Profile q;
    q.Scores = {1, 2, 3};
    q.Name = "kept";
    // Reads into a record that already has values, where from_json_text starts from a new one.
    hs::from_json_text_into(R"({"Scores":[9]})", q);
    EXPECT_EQ(q.Scores, std::vector<int>{9});
    EXPECT_EQ(q.Name, "kept");
}

TEST(JsonRecord, AcceptsEveryNumberFormForItsType) {
    struct Case {
        const char* text;
        int day;
        float speed;
    };
    // An integer member accepts 3.0 because nothing is lost, and both ends of the int range are
    // allowed. For a float, 1e-50 is too small to represent and becomes 0 without an error.
    for (const Case& c : std::vector<Case>{
             {R"({"Coins":3,"Speed":2})", 3, 2.f},
             {R"({"Coins":3.0,"Speed":2.5e0})", 3, 2.5f},
             {R"({"Coins":-2147483648,"Speed":-1})", std::numeric_limits<int>::min(), -1.f},
             {R"({"Coins":2147483647,"Speed":1e-50})", std::numeric_limits<int>::max(), 0.f},
         }) {
        SCOPED_TRACE(c.text);
        Stats s = hs::from_json_text<Stats>(c.text);
        EXPECT_EQ(s.Coins, c.day);
        EXPECT_EQ(s.Speed, c.speed);
    }
}

TEST(JsonRecord, BadInputThrowsNamingTheMember) {
    struct Case {
        const char* text;
        const char* message;
    };
    // The counterpart of the accepted forms: 3.5 has a fraction, and -2147483649 lies one below
    // the smallest int. Text, null and booleans are not converted to numbers.
    for (const Case& c : std::vector<Case>{
             {R"({"Day":"16"})", R"(member "Day": expected an integer, got string)"},
             {R"({"Day":3.5})", R"(member "Day": expected an integer, got number 3.5)"},
             {R"({"Day":null})", R"(member "Day": expected an integer, got null)"},
             {R"({"Day":true})", R"(member "Day": expected an integer, got boolean)"},
             {R"({"Day":5000000000})", R"(member "Day": 5000000000 is out of range for a 32-bit signed integer)"},
             {R"({"Day":-2147483649})", R"(member "Day": -2147483649 is out of range for a 32-bit signed integer)"},
             {R"([16,5])", "expected an object, got array"},
             {R"("Day")", "expected an object, got string"},
         }) {
        SCOPED_TRACE(c.text);
        try {
            (void)hs::from_json_text<DailyRewardsData>(c.text);
            // Reached only if nothing was thrown; without it a reader that accepted the bad text
            // would pass.
            ADD_FAILURE() << "no error";
        } catch (const hs::JsonRecordError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // The path grows with the depth, a dot for a member and brackets for a position counted from
    // 0. 1e39 fits a double but not a float, whose limit is about 3.4e38, so it is refused by
    // range.
    for (const Case& c : std::vector<Case>{
             {R"({"Totals":{"Coins":true}})", R"(member "Totals.Coins": expected an integer, got boolean)"},
             {R"({"Totals":{"Speed":"fast"}})", R"(member "Totals.Speed": expected a number, got string)"},
             {R"({"Totals":{"Speed":1e39}})", R"(member "Totals.Speed": 1e+39 is out of range for a float)"},
             {R"({"Totals":[]})", R"(member "Totals": expected an object, got array)"},
             {R"({"Scores":[1,"x"]})", R"(member "Scores[1]": expected an integer, got string)"},
             {R"({"Scores":{"0":1}})", R"(member "Scores": expected an array, got object)"},
             {R"({"History":[{},{"Coins":"a"}]})", R"(member "History[1].Coins": expected an integer, got string)"},
             {R"({"Grid":[[],[1,null]]})", R"(member "Grid[1][1]": expected a number, got null)"},
             {R"({"Name":5})", R"(member "Name": expected a string, got number 5)"},
             {R"({"Tutorial":1})", R"(member "Tutorial": expected a boolean, got number 1)"},
         }) {
        SCOPED_TRACE(c.text);
        try {
            (void)hs::from_json_text<Profile>(c.text);
            ADD_FAILURE() << "no error";
        } catch (const hs::JsonRecordError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(JsonRecord, MalformedTextThrowsWithThePlace) {
    // 1e400 is valid in form but exceeds even a double, so it is reported as malformed text and
    // not as out of range for a member.
    for (const char* text : {R"({"Day":)", "", R"({"Day":16,})", R"({"Day":16} x)", "{Day:16}", R"({"Day":1e400})"}) {
        SCOPED_TRACE(text);
        try {
            (void)hs::from_json_text<DailyRewardsData>(text);
            ADD_FAILURE() << "no error";
        } catch (const hs::JsonRecordError& e) {
            // rfind with position 0 can match only at the very start, so this tests the beginning
            // of the message and leaves the column open.
            EXPECT_EQ(std::string(e.what()).rfind("malformed JSON at line 1, column ", 0), 0u) << e.what();
        }
    }
}

TEST(JsonRecord, UnwritableValuesThrowNamingTheMember) {
    Profile p;
    // The first entry holds defaults and can be written; only the second fails, so the path must
    // carry index 1.
    p.History = {{}, {0, std::numeric_limits<float>::infinity()}};
    EXPECT_THROW(
        {
            try {
                (void)hs::to_json_text(p);
            } catch (const hs::JsonRecordError& e) {
                EXPECT_EQ(std::string(e.what()).rfind(R"(member "History[1].Speed": cannot write inf)", 0), 0u)
                    << e.what();
                // Thrown on so that EXPECT_THROW sees the exception after its message has been
                // checked.
                throw;
            }
        },
        hs::JsonRecordError);

    Profile bad;
    // Neither byte can occur in valid UTF-8, so the string has no JSON form and writing it must
    // throw.
    bad.Name = "\xff\xfe";
    EXPECT_THROW((void)hs::to_json_text(bad), hs::JsonRecordError);
}
