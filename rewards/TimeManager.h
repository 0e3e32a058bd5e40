#pragma once
// Decides whether today's daily reward is due, from the date of the last
// claim kept in "/Data.json" (SaveLoadTimeData), and stores the new date
// when a reward is credited. Dates are the device's local calendar date.
#include <memory>

#include "platform/script.h"
#include "shell/SaveLoadTimeData.h"

namespace hs {

class TimeManager : public Script {
public:
    std::unique_ptr<SaveLoadTimeData> timeData;  // made when the script is created
    bool isAvailableToday = false;  // the answer of the last check
    int newDay = 0;                 // the day index last saved

    void awake() override;

    // Reads the date file again each time.
    bool CheckRewardAvailability();
    // The index (0..6) of the day last claimed; -1 before the first claim,
    // and when there is no date record to read.
    int GetPreviousDay();
    void SetNewDate();
    int GetDay() const;
    int GetMont() const;
    int GetYear() const;

    static void describe(ComponentType<TimeManager>& t);
};

}  // namespace hs
