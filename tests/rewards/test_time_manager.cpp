// The date keeper's answer to "is today's reward due?" from the stored date,
// and the date it stores when a reward is credited.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "rewards/TimeManager.h"
#include "tests/rewards/rewards_fixture.h"

namespace hs::test {
namespace {

class TimeManagerTest : public RewardsSceneTest {
protected:
    TimeManager* start_with(const std::string& stored) {
        if (!stored.empty()) write_date_file(stored);
        TimeManager* tm = nullptr;
        launch([&](Scene& s) { tm = s.create_object("Rewards")->add_component<TimeManager>(); });
        return tm;
    }
};

std::string record(int day, int month, int year, int prev) {
    return "{\"Day\":" + std::to_string(day) + ",\"Month\":" + std::to_string(month) + ",\"Year\":" +
           std::to_string(year) + ",\"PrevDay\":" + std::to_string(prev) + "}";
}

// Each field of the stored date against today's, as the calendar has always
// compared them: not due only when none of the three has moved on.
TEST_F(TimeManagerTest, DueUnlessDayMonthAndYearAreAllStillAtOrPastTheStoredOnes) {
    struct Case {
        int d, m, y;      // stored (the last claim)
        int td, tm, ty;   // today
        bool due;
        const char* what;
    } cases[] = {
        {16, 5, 2024, 17, 5, 2024, true, "the first run stores yesterday"},
        {0, 6, 2024, 1, 6, 2024, true, "a first run on the 1st stores day 0"},
        {17, 5, 2024, 17, 5, 2024, false, "claimed today"},
        {31, 1, 2024, 1, 2, 2024, true, "a new month"},
        {31, 12, 2024, 1, 1, 2025, true, "a new year"},
        {16, 5, 2024, 20, 4, 2024, true, "clock set back: the day number is past the stored one"},
        {20, 5, 2024, 16, 5, 2024, false, "clock set back within the month"},
        {1, 6, 2024, 20, 5, 2024, true, "clock set back a month, later in the month"},
    };
    for (const Case& c : cases) {
        date(c.ty, c.tm, c.td);
        TimeManager* tm = start_with(record(c.d, c.m, c.y, 0));
        EXPECT_EQ(tm->CheckRewardAvailability(), c.due) << c.what;
        EXPECT_EQ(tm->isAvailableToday, c.due) << c.what;
    }
}

TEST_F(TimeManagerTest, TheFirstRunRecordMakesDayZeroDueAndTheNewDateAdvancesTheCycle) {
    date(2024, 5, 17);
    TimeManager* tm = start_with("");
    EXPECT_EQ(date_file(), record(16, 5, 2024, -1));
    EXPECT_TRUE(tm->CheckRewardAvailability());
    EXPECT_EQ(tm->GetPreviousDay(), -1);
    tm->SetNewDate();
    EXPECT_EQ(tm->newDay, 0);
    EXPECT_EQ(date_file(), record(17, 5, 2024, 0));
    EXPECT_FALSE(tm->CheckRewardAvailability());
}

// Without the reward screen the cycle is seven days, as the screen's list is.
TEST_F(TimeManagerTest, TheDayAfterTheLastOrADamagedIndexStartsTheCycleAgain) {
    struct Case {
        int stored_prev, saved;
    } cases[] = {{-1, 0}, {0, 1}, {5, 6}, {6, 0}, {41, 0}, {-5, 0}};
    for (const Case& c : cases) {
        date(2024, 3, 10);
        TimeManager* tm = start_with(record(9, 3, 2024, c.stored_prev));
        tm->SetNewDate();
        EXPECT_EQ(date_file(), record(10, 3, 2024, c.saved)) << "PrevDay " << c.stored_prev;
    }
}

// A record that goes after start-up: due, and claiming writes a new one.
TEST_F(TimeManagerTest, ARecordGoneOrDamagedAfterStartUpIsDueOnce) {
    for (const char* later : {"", "not json"}) {
        date(2024, 5, 17);
        TimeManager* tm = start_with(record(17, 5, 2024, 3));
        EXPECT_FALSE(tm->CheckRewardAvailability());
        if (*later) write_date_file(later);
        else data->remove("Data.json");
        EXPECT_TRUE(tm->CheckRewardAvailability()) << later;
        EXPECT_EQ(tm->GetPreviousDay(), -1);
        tm->SetNewDate();
        EXPECT_EQ(date_file(), record(17, 5, 2024, 0));
        EXPECT_FALSE(tm->CheckRewardAvailability());
    }
}

TEST_F(TimeManagerTest, WithoutItsDateStoreItAnswersNotDueWithAnErrorLine) {
    date(2024, 5, 17);
    TimeManager* tm = start_with("");
    tm->timeData.reset();
    debug_log().clear();
    EXPECT_FALSE(tm->CheckRewardAvailability());
    EXPECT_TRUE(debug_log().contains("timeData is null in CheckRewardAvailability method"));
    tm->SetNewDate();
    EXPECT_EQ(date_file(), record(16, 5, 2024, -1)) << "nothing stored";
}

}  // namespace
}  // namespace hs::test
