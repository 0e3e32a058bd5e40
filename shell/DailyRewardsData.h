#pragma once
// The daily-reward date as it sits in "/Data.json": the last claim's local
// date and the index (0..6) of the reward day claimed then, -1 before the
// first claim. Written as {"Day":16,"Month":5,"Year":2024,"PrevDay":-1},
// members in this order.
#include <tuple>

#include "platform/json_record.h"
#include "platform/reflect.h"

namespace hs {

struct DailyRewardsData {
    int Day = 0;
    int Month = 0;
    int Year = 0;
    int PrevDay = -1;

    bool operator==(const DailyRewardsData&) const = default;

    // So a screen can hold one as a field that scenarios read.
    static void describe(RecordType<DailyRewardsData>& r) {
        r.field("Day", &DailyRewardsData::Day)
            .field("Month", &DailyRewardsData::Month)
            .field("Year", &DailyRewardsData::Year)
            .field("PrevDay", &DailyRewardsData::PrevDay);
    }
};

template <>
struct RecordFields<DailyRewardsData> {
    static constexpr auto fields = std::make_tuple(
        member("Day", &DailyRewardsData::Day), member("Month", &DailyRewardsData::Month),
        member("Year", &DailyRewardsData::Year), member("PrevDay", &DailyRewardsData::PrevDay));
};

}  // namespace hs
