#pragma once
#include "platform/script.h"

namespace hs {

// Kept for the controls bound to it: its one operation does nothing.
class GeneralCodForAdsRelated : public Script {
public:
    void RewardedGranted() {}
    static void describe(ComponentType<GeneralCodForAdsRelated>& t) {
        t.operation("RewardedGranted", &GeneralCodForAdsRelated::RewardedGranted);
    }
};

}  // namespace hs
