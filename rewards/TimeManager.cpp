#include "rewards/TimeManager.h"

#include "platform/log.h"
#include "platform/services.h"
#include "rewards/DailyRewadsInterface.h"

namespace hs {

void TimeManager::awake() { timeData = std::make_unique<SaveLoadTimeData>(); }

bool TimeManager::CheckRewardAvailability() {
    if (!timeData) {
        debug_log().error("timeData is null in CheckRewardAvailability method");
        isAvailableToday = false;
        return false;
    }
    const auto last = timeData->LoadData();
    if (!last) {
        // The record went after start-up (deleted, or damaged and set aside
        // by the date keeper): the reward is due, and claiming it writes a
        // fresh record, so it is due once.
        isAvailableToday = true;
        return true;
    }
    const LocalDate today = device().today();
    const bool claimed = last->Day >= today.day && last->Month >= today.month && last->Year >= today.year;
    isAvailableToday = !claimed;
    return isAvailableToday;
}

int TimeManager::GetPreviousDay() {
    if (!timeData) return -1;
    const auto last = timeData->LoadData();
    return last ? last->PrevDay : -1;
}

void TimeManager::SetNewDate() {
    if (!timeData) {
        debug_log().error("timeData is null in SetNewDate method");
        return;
    }
    const int previous = GetPreviousDay();
    int days = 7;
    if (DailyRewadsInterface* screen = DailyRewadsInterface::Instance.get())
        days = static_cast<int>(screen->DailyRewards.size());
    // A damaged index (below -1) starts the cycle again, as after the last day.
    newDay = previous >= -1 && previous < days - 1 ? previous + 1 : 0;
    timeData->SaveData(GetDay(), GetMont(), GetYear(), newDay);
}

int TimeManager::GetDay() const { return device().today().day; }
int TimeManager::GetMont() const { return device().today().month; }
int TimeManager::GetYear() const { return device().today().year; }

void TimeManager::describe(ComponentType<TimeManager>& t) {
    t.field("isAvailableToday", &TimeManager::isAvailableToday)
        .field("newDay", &TimeManager::newDay)
        .operation("CheckRewardAvailability", [](TimeManager& m) { m.CheckRewardAvailability(); })
        .operation("SetNewDate", &TimeManager::SetNewDate);
}

}  // namespace hs
