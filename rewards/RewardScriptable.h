#pragma once
// One day of the daily-reward calendar, as the designers made it: what the
// day is called, what it gives (the name is also the preference key the
// amount is added to) and the day button's three looks.
#include <string>

#include "platform/reflect.h"
#include "platform/ui.h"

namespace hs {

struct RewardScriptable {
    std::string DayName = "Day";
    std::string RewardName;
    int RewardAmount = 1;
    Picture ClaimedBtn;    // claimed
    Picture unClaimedBtn;  // not yet due
    Picture AvailableBtn;  // due today

    static void describe(RecordType<RewardScriptable>& r) {
        r.field("DayName", &RewardScriptable::DayName)
            .field("RewardName", &RewardScriptable::RewardName)
            .field("RewardAmount", &RewardScriptable::RewardAmount)
            .field("ClaimedBtn", &RewardScriptable::ClaimedBtn)
            .field("unClaimedBtn", &RewardScriptable::unClaimedBtn)
            .field("AvailableBtn", &RewardScriptable::AvailableBtn);
    }
};

}  // namespace hs
