#pragma once
// What the start-up scene asks of the ad manager, which lives in services/
// (a later folder) and takes this seat when it wakes.
#include "platform/seat.h"

namespace hs {

class StartupAds {
public:
    virtual ~StartupAds() = default;
    virtual void ShowAppOpenAd() = 0;
    // Interstitials on for good, unless the ad settings allow them already.
    virtual void allow_interstitials() = 0;
};

Seat<StartupAds>& startup_ads_seat();

}  // namespace hs
