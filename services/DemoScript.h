#pragma once
// A test screen for the ad services: shows the coins, asks for the app-open
// ad 3 s after it starts, and its buttons drive every request of the ad
// manager by hand. Unlike the game's screens it calls the manager without
// the guard, so a scene started without one logs each press as an error.
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class DemoScript : public Script {
public:
    Ref<Text> coinsText;

    void start() override;
    void ShowAppOpen();
    void ShowBanner(int index);
    void HideBanner(int index);
    void DestroyBanner(int index);
    void ShowInterstitial();
    void ShowRewarded();
    void SendPauseEvent();
    void EnableInterstitial();

    static void describe(ComponentType<DemoScript>& t);
};

}  // namespace hs
