/*
 * Checks that analytics events and crash reports end up on disk as one JSON object per line. An
 * AnalyticsSink or CrashReporter is pointed at a file in a temporary folder and fed a few calls,
 * then the file is read back, usually while the writer is still open. Damaged lines, bad names and
 * files that cannot be opened are looked for in the shared debug log, which is cleared before each
 * test.
 */
#include "platform/services/analytics.h"

#include "platform/log.h"
#include "tests/platform/services/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hs {
namespace {

// Parses with exceptions off, so a bad line gives a discarded value and a test failure instead of
// a throw. It is still pushed, which keeps record indexes equal to line indexes.
std::vector<nlohmann::json> read_records(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::istringstream in(test::read_file(file));
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        out.push_back(std::move(j));
    }
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { debug_log().clear(); }
    test::TempDir dir;
    // The fixture does not create the data folder, so the sink has to. The initializer uses dir,
    // which must stay declared above it.
    std::filesystem::path file = dir / "data" / "analytics.jsonl";
};

TEST_F(AnalyticsTest, EventsAreJsonLinesInOrderWithTypedParams) {
    AnalyticsSink sink(file);
    sink.log_event("HS_MainToModes");
    sink.log_event("HS_FootballMode_Level_3_Complete", {{"level", 3}, {"time", 12.5}, {"mode", std::string("Foot")}});
    sink.log_event("HS_DayMode_Level_1_Failed");

    const auto records = read_records(file);  // written through, no flush or close needed
    ASSERT_EQ(records.size(), 3u);
    const std::string text = test::read_file(file);
    // Comparing the raw text also fixes the key order, which a check on the parsed object would
    // miss.
    EXPECT_EQ(text.substr(0, text.find('\n')), R"({"seq":1,"event":"HS_MainToModes","params":{}})");
    EXPECT_EQ(records[1]["seq"], 2);
    const auto& params = records[1]["params"];
    EXPECT_TRUE(params["level"].is_number_integer());
    EXPECT_EQ(params["level"], 3);
    EXPECT_DOUBLE_EQ(params["time"].get<double>(), 12.5);
    EXPECT_EQ(params["mode"], "Foot");
    EXPECT_EQ(records[2]["event"], "HS_DayMode_Level_1_Failed");

    EXPECT_EQ(sink.events(), (std::vector<std::string>{"HS_MainToModes", "HS_FootballMode_Level_3_Complete",
                                                       "HS_DayMode_Level_1_Failed"}));
    EXPECT_TRUE(sink.has_event_ending_with("_Level_3_Complete"));
    EXPECT_FALSE(sink.has_event_ending_with("_Level_3_Failed"));
    EXPECT_EQ(debug_log().lines().size(), 0u);
}

// The inner block ends the first launch by destroying its sink. The second takes its numbering
// from the file, so two old records make the next seq 3.
TEST_F(AnalyticsTest, NextLaunchAppendsAndCountsOn) {
    {
        AnalyticsSink first(file);
        first.log_event("A");
        first.log_event("B");
    }
    AnalyticsSink second(file);
    EXPECT_TRUE(second.events().empty());  // "since the last launch"
    second.log_event("C");
    const auto records = read_records(file);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2]["seq"], 3);
    EXPECT_EQ(records[2]["event"], "C");
}

TEST_F(AnalyticsTest, TornLastLineIsReportedAndTheNextRecordStartsClean) {
    std::filesystem::create_directories(file.parent_path());
    test::write_file(file, "{\"seq\":5,\"event\":\"A\",\"params\":{}}\n{\"seq\":6,\"ev");
    AnalyticsSink sink(file);
    EXPECT_TRUE(debug_log().contains(file.string() + ":2: damaged record line"));
    sink.log_event("B");

    const std::string text = test::read_file(file);
    EXPECT_NE(text.find("{\"seq\":6,\"ev\n{\"seq\":6,\"event\":\"B\""), std::string::npos) << text;
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_EQ(nlohmann::json::parse(last)["seq"], 6);  // the torn line's seq never counted
}

TEST_F(AnalyticsTest, BadEventNamesAreKeptAsGivenAndFlagged) {
    const std::string forty(40, 'a');
    AnalyticsSink sink(file);
    sink.log_event(forty);
    EXPECT_EQ(debug_log().lines().size(), 0u);

    // Forty characters pass; these names are empty, 41 characters long, or hold something other
    // than letters, digits and underscore. Each adds one log line and gets name_ok false, a key
    // the good record lacks.
    const std::vector<std::string> bad = {"", forty + "b", "has space", "dash-name", "dot.name", "caf\xc3\xa9"};
    for (const auto& name : bad) sink.log_event(name);
    EXPECT_EQ(debug_log().lines().size(), bad.size());
    EXPECT_TRUE(debug_log().contains("\"dash-name\" is not letters, digits and underscore"));

    const auto records = read_records(file);
    ASSERT_EQ(records.size(), 1 + bad.size());
    EXPECT_FALSE(records[0].contains("name_ok"));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_EQ(records[i + 1]["event"], bad[i]);
        EXPECT_EQ(records[i + 1]["name_ok"], false);
        EXPECT_EQ(sink.events()[i + 1], bad[i]);
    }
}

// A plain file stands where the folder should be, so opening fails whatever permissions the user
// has.
TEST_F(AnalyticsTest, UnwritableFileKeepsEventsInMemory) {
    test::write_file(dir / "blocker", "a file where a folder should be");
    AnalyticsSink sink(dir / "blocker" / "analytics.jsonl");
    EXPECT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains("blocker/analytics.jsonl: cannot open"));
    sink.log_event("Still_Counted");
    EXPECT_TRUE(sink.has_event_ending_with("Counted"));
}

class AnalyticsCrashReporterTest : public AnalyticsTest {
protected:
    std::filesystem::path crashes = dir / "crashes.jsonl";
};

// Logs 25 steps and one exception, 26 lines in all. The exception carries only the newest 20
// steps, 5 to 24, oldest first.
TEST_F(AnalyticsCrashReporterTest, ExceptionRecordCarriesTheLatestBreadcrumbs) {
    CrashReporter reporter(crashes);
    for (int i = 0; i < 25; ++i) reporter.log("step " + std::to_string(i));
    reporter.record_exception("index 7 outside the banner list");
    EXPECT_EQ(reporter.exception_count(), 1u);

    const auto records = read_records(crashes);
    ASSERT_EQ(records.size(), 26u);
    EXPECT_EQ(records[0]["kind"], "log");
    const auto& ex = records[25];
    EXPECT_EQ(ex["kind"], "exception");
    EXPECT_EQ(ex["fatal"], false);
    EXPECT_EQ(ex["text"], "index 7 outside the banner list");
    ASSERT_EQ(ex["breadcrumbs"].size(), CrashReporter::k_breadcrumbs);
    EXPECT_EQ(ex["breadcrumbs"].front(), "step 5");
    EXPECT_EQ(ex["breadcrumbs"].back(), "step 24");
    EXPECT_EQ(reporter.lines().size(), 26u);
}

TEST_F(AnalyticsCrashReporterTest, UncaughtExceptionIsWrittenAsFatalBeforeTheAbort) {
    // "fast": the child is a fork of this very test, so it writes where this
    // test then reads.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    // The exception leaves a thread function, so the runtime calls std::terminate, and the hook
    // must write its record before the process dies. All of it, hook included, happens in the
    // forked child; the empty pattern asks nothing of the error output.
    EXPECT_DEATH(
        {
            CrashReporter reporter(crashes);
            reporter.log("before the crash");
            reporter.report_uncaught_exceptions();
            std::thread([] { throw std::runtime_error("boom in a worker"); }).join();
        },
        "");
    GTEST_FLAG_SET(death_test_style, style);
    const auto records = read_records(crashes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["fatal"], true);
    EXPECT_EQ(records[1]["text"], "uncaught exception: boom in a worker");
    EXPECT_EQ(records[1]["breadcrumbs"], nlohmann::json::array({"before the crash"}));
}

// The first caller keeps the hook; the later one is turned down with a log line, not an exception.
TEST_F(AnalyticsCrashReporterTest, OnlyOneReporterHoldsTheTerminateHook) {
    CrashReporter a(crashes);
    CrashReporter b(dir / "other.jsonl");
    a.report_uncaught_exceptions();
    b.report_uncaught_exceptions();
    EXPECT_TRUE(debug_log().contains("another reporter already records uncaught exceptions"));
}

}  // namespace
}  // namespace hs
