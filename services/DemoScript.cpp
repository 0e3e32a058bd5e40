/*
 * Passes each test button's press straight to the ad manager and fills in the coin count at the
 * start.
 */
#include "services/DemoScript.h"

#include "services/AdsManager.h"
#include "shell/saved_state.h"

namespace hs {

void DemoScript::start() {
    if (coinsText) coinsText->text = std::to_string(saved::Coins.get());
    // The delayed call is made by name, so the text has to match the operation registered in
    // describe.
    invoke("ShowAppOpen", 3);
}

void DemoScript::ShowAppOpen() { AdsManager::Instance->ShowAppOpenAd(); }
void DemoScript::ShowBanner(int index) { AdsManager::Instance->ShowBanner(index); }
void DemoScript::HideBanner(int index) { AdsManager::Instance->HideBanner(index); }
void DemoScript::DestroyBanner(int index) { AdsManager::Instance->DestroyBanner(index); }
// The false says the request does not come from a pause menu, so the manager slows game time while
// its loading overlay runs.
void DemoScript::ShowInterstitial() { AdsManager::Instance->ShowInterstitialAd(false); }
void DemoScript::ShowRewarded() { AdsManager::Instance->ShowRewardedAd(); }
void DemoScript::SendPauseEvent() { AdsManager::Instance->AnalyticsEvent("Pause"); }

void DemoScript::EnableInterstitial() {
    // A reference, not a copy: the change has to reach the manager's own settings. When canShowAds
    // is already set, the press does nothing.
    AdSetting& settings = AdsManager::Instance->adSetting;
    if (!settings.canShowAds) settings.EnableInterstitialNow();
}

void DemoScript::describe(ComponentType<DemoScript>& t) {
    using D = DemoScript;
    t.field("coinsText", &D::coinsText)
        .operation("ShowAppOpen", &D::ShowAppOpen)
        .operation("ShowBanner", &D::ShowBanner)
        .operation("HideBanner", &D::HideBanner)
        .operation("DestroyBanner", &D::DestroyBanner)
        .operation("ShowInterstitial", &D::ShowInterstitial)
        .operation("ShowRewarded", &D::ShowRewarded)
        .operation("SendPauseEvent", &D::SendPauseEvent)
        .operation("EnableInterstitial", &D::EnableInterstitial);
}

}  // namespace hs
