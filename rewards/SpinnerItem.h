#pragma once
// One segment of the gift wheel: a trigger on the wheel's rim, tagged
// "Item", with the prize it gives when it is the last to enter the pointer.
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class SpinnerItem : public Script {
public:
    int GiftType = 0;  // 0 = coins, the only type
    Picture RewardImage;
    int RewardAmount = 200;

    void AddReward();

    static void describe(ComponentType<SpinnerItem>& t);
};

}  // namespace hs
