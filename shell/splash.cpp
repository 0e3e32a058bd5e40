/*
 * start() hands the timing to a routine, which reaches the menu whether or not an ad manager holds
 * the seat.
 */
#include "shell/splash.h"

#include <exception>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "shell/LoadScene.h"
#include "shell/StartupAds.h"

namespace hs {

void splash::start() { start_routine(&splash::splashoff); }

Routine splash::splashoff() {
    co_await wait(4);
    // Looked up after the wait, so a manager that wakes meanwhile is found.
    Seat<StartupAds>& seat = startup_ads_seat();
    if (StartupAds* ads = seat.get()) {
        // An ad request never holds up the way to the menu.
        engine().guarded(seat.holder(), "ShowAppOpenAd", [ads] { ads->ShowAppOpenAd(); });
        // An exception leaving the routine here would skip the menu load below.
        try {
            ads->allow_interstitials();
        } catch (const std::exception& e) {
            debug_log().warning(std::string("splash: ad request failed: ") + e.what());
        }
    }
    co_await wait(1);
    LoadScene::Now("MainMenu");
}

void splash::describe(ComponentType<splash>& t) { t.routine("splashoff", &splash::splashoff); }

}  // namespace hs
