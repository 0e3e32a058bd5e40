/*
 * Checks how RemoteConfig lays values from a JSON file over built-in defaults, and when they take
 * effect. Tests write the file into a fresh folder, start a fetch and call update(), which reports
 * the status and makes the new values visible. A missing file is quiet, while a damaged one logs
 * an error with its place; both leave the defaults in force. Where a getter is given -1 as
 * fallback, getting -1 back means there was no usable value.
 */
#include "platform/services/remote_config.h"

#include "platform/log.h"
#include "tests/platform/services/temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hs {
namespace {

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        debug_log().clear();
        config.set_defaults({{"AppTitle", std::string("Home Steps")},
                             {"IsFlexibleUpdate", false},
                             {"Retries", 3},
                             {"Scale", 0.5}});
    }
    // Fetches, delivers, and returns the status the callback saw.
    std::optional<FetchStatus> fetch() {
        // Stays empty if update() does not call back, so comparing it with any status then fails.
        std::optional<FetchStatus> seen;
        config.fetch_and_activate([&](FetchStatus s) { seen = s; });
        EXPECT_FALSE(seen.has_value());  // never inside the fetch call
        config.update();
        return seen;
    }
    // Declaration order matters: file is built from dir and config from file, and the folder is
    // removed last, after config is gone.
    test::TempDir dir;
    std::filesystem::path file = dir / "remote_config.json";
    RemoteConfig config{file};
};

TEST_F(RemoteConfigTest, MissingFileGivesTheDefaults) {
    EXPECT_EQ(fetch(), FetchStatus::NoFile);
    EXPECT_TRUE(config.fetch_completed());
    EXPECT_EQ(config.get_string("AppTitle"), "Home Steps");
    EXPECT_EQ(config.get_int("Retries"), 3);
    EXPECT_DOUBLE_EQ(config.get_double("Scale"), 0.5);
    EXPECT_FALSE(config.get_bool("IsFlexibleUpdate"));
    EXPECT_EQ(config.get_string("AndroidUpdateVersion"), "");  // no default: empty
    // Neither the file nor the defaults know this key, so the caller's fallback comes back.
    EXPECT_EQ(config.get_int("Absent", -1), -1);
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(RemoteConfigTest, FileValuesBecomeActiveOnlyInUpdate) {
    test::write_file(file, R"({"AndroidUpdateVersion": "1.6", "IsFlexibleUpdate": true, "Retries": 5})");
    bool done = false;
    config.fetch_and_activate([&](FetchStatus s) {
        done = true;
        EXPECT_EQ(s, FetchStatus::Success);
    });
    EXPECT_TRUE(config.fetch_pending());
    EXPECT_FALSE(config.fetch_completed());
    EXPECT_EQ(config.get_int("Retries"), 3);  // not yet activated
    EXPECT_EQ(config.get_string("AndroidUpdateVersion"), "");

    config.update();
    EXPECT_TRUE(done);
    EXPECT_TRUE(config.fetch_completed());
    EXPECT_EQ(config.get_string("AndroidUpdateVersion"), "1.6");
    EXPECT_TRUE(config.get_bool("IsFlexibleUpdate"));
    EXPECT_EQ(config.get_int("Retries"), 5);
    EXPECT_EQ(config.get_string("AppTitle"), "Home Steps");  // not in the file: default

    // A later fetch completes again (the update screen may show again).
    int again = 0;
    config.fetch_and_activate([&](FetchStatus) { ++again; });
    config.update();
    // The second update() has nothing left to deliver; the count must stay at 1.
    config.update();
    EXPECT_EQ(again, 1);
}

TEST_F(RemoteConfigTest, DamagedFileNamesThePlaceAndKeepsTheDefaults) {
    test::write_file(file, "{\"a\": 1,\n  \"b\": }\n");
    EXPECT_EQ(fetch(), FetchStatus::Failure);
    ASSERT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains(file.string() + ":2:8: damaged remote configuration"))
        << debug_log().lines().front().text;
    // "a" was well formed and came before the damage, yet it is not kept: a file counts as a whole
    // or not at all.
    EXPECT_EQ(config.get_int("a", -1), -1);
    EXPECT_EQ(config.get_int("Retries"), 3);
}

TEST_F(RemoteConfigTest, ANumberNoDoubleHoldsIsDamageWithItsPlace) {
    test::write_file(file, "{\"a\": 1,\n  \"Retries\": -1e400 }\n");
    EXPECT_EQ(fetch(), FetchStatus::Failure);
    ASSERT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains(file.string() + ":2:14: damaged remote configuration (number out of range (-1e400))"))
        << debug_log().lines().front().text;
    EXPECT_EQ(config.get_int("Retries"), 3);
}

TEST_F(RemoteConfigTest, FailedFetchDropsValuesOfAnEarlierOne) {
    test::write_file(file, R"({"Retries": 9})");
    fetch();
    EXPECT_EQ(config.get_int("Retries"), 9);
    // Well-formed JSON, but an array at the top has no keys, so it fails like a damaged file.
    // Retries then returns to the default 3 instead of keeping 9.
    test::write_file(file, "[1, 2]");
    EXPECT_EQ(fetch(), FetchStatus::Failure);
    EXPECT_TRUE(debug_log().contains("must be one JSON object"));
    EXPECT_EQ(config.get_int("Retries"), 3);
}

TEST_F(RemoteConfigTest, ValuesConvertOnlyWithoutLoss) {
    test::write_file(file, R"({
        "int_text": "12", "num": 3, "num_float": 2.0, "half": 1.5, "word": "abc",
        "flag_text": "TRUE", "flag_one": 1, "flag_two": 2, "huge": 99999999999,
        "nested": {"x": 1}, "list": [1], "nothing": null, "Retries": "many"
    })");
    EXPECT_EQ(fetch(), FetchStatus::Success);
    EXPECT_EQ(config.get_int("int_text"), 12);
    EXPECT_EQ(config.get_string("num"), "3");
    // 2.0 has no fraction and becomes 2, while 1.5 below would lose its half and is refused as an
    // int.
    EXPECT_EQ(config.get_int("num_float"), 2);
    EXPECT_EQ(config.get_int("half", -1), -1);
    EXPECT_DOUBLE_EQ(config.get_double("half"), 1.5);
    EXPECT_EQ(config.get_int("word", -1), -1);
    EXPECT_TRUE(config.get_bool("flag_text"));
    EXPECT_TRUE(config.get_bool("flag_one"));
    EXPECT_FALSE(config.get_bool("flag_two", false));
    // 99999999999 is above 2147483647, the largest 32-bit int, but a double holds it exactly.
    EXPECT_EQ(config.get_int("huge", -1), -1);
    EXPECT_DOUBLE_EQ(config.get_double("huge"), 99999999999.0);
    EXPECT_EQ(config.get_int("Retries"), 3);  // unusable value: the default
    // The text itself is still there; just the conversion to a number failed.
    EXPECT_EQ(config.get_string("Retries"), "many");

    // Arrays, objects and null are not configuration values.
    EXPECT_FALSE(config.has_key("nested"));
    // Such keys are left out one by one: the fetch above still succeeded and its other keys are
    // usable.
    EXPECT_FALSE(config.has_key("list"));
    EXPECT_FALSE(config.has_key("nothing"));
    EXPECT_TRUE(debug_log().contains("key \"nested\" holds object"));
}

}  // namespace
}  // namespace hs
