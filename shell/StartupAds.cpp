/*
 * One function-local seat, built on first call, serves every caller.
 */
#include "shell/StartupAds.h"

namespace hs {

Seat<StartupAds>& startup_ads_seat() {
    static Seat<StartupAds> seat;
    return seat;
}

}  // namespace hs
