#pragma once
// The one object through which every screen asks for ads and reports
// analytics events. Created in the first scene and kept across all scene
// loads; a second manager created later destroys itself.
//
// Callers' form of every request (the guard): only while the manager exists,
// and never letting a failed request stop the caller's own steps:
//
//   AdsManager::Request([&](AdsManager& ads) {
//       ads.HideBanner(0);
//       ads.ShowBanner(2);
//       ads.AnalyticsEvent(mode, level, "Complete");
//   });
//
// Requests are fire-and-forget. The only answer is a reward: when a rewarded
// ad has been watched, RewardUser() reads "WatchVideoKey" and grants that
// screen's reward or calls its callback. A screen that asks for rewarded ads
// registers its callback for its purpose when it wakes and drops it when it
// is destroyed; the manager knows no screen by name:
//
//   void MotherSelection::awake() {
//       AdsManager::AddRewardHandler(saved::WatchVideo::mom, *this, &MotherSelection::WatchAdCallback,
//                                    Presence::Shown);
//   }
//   void MotherSelection::on_destroy() { AdsManager::RemoveRewardHandlers(*this); }
//
// Presence::Shown answers only while the screen is on view, Presence::Exists
// as long as the screen exists, shown or not.
//
// Banner indices: 0 the small banner (play and menus), 1 a third banner the
// game only hides, 2 the big banner (pause, result and pop-up panels). An
// index outside the list throws std::out_of_range.
//
// Game time: an interstitial request runs the loading overlay for about 1.5 s
// of real time or more; unless it came from a pause menu (isPause) the time
// scale is 0.01 meanwhile and 1 afterwards.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/log.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "platform/script_lookup.h"
#include "platform/services/ad_network.h"
#include "platform/ui.h"
#include "services/AdObject.h"
#include "services/AdSetting.h"
#include "services/FireBaseHandler.h"
#include "shell/StartupAds.h"

namespace hs {

class AdsManager : public Script, public StartupAds {
public:
    static Ref<AdsManager> Instance;

    bool TestMode = true;
    bool AdsInitialized = false;
    bool Internet = false;  // reachability seen at the last physics step
    bool DebugLogs = false;  // from AdSetting.Debugging at creation
    bool AnyOtherAd = false;  // a full-screen ad was asked for lately: no app-open ad
    Ref<GameObject> AdLoadingScreen;
    Ref<Text> progressText;
    Ref<Image> progressBar;
    AdSetting adSetting;
    Ref<FireBaseHandler> fbAnalytics;
    float haltAppOpenAdDelay = 5;  // game seconds AnyOtherAd stays set
    float tempTime = 5;            // its countdown
    std::string shareText;
    std::string gameLink = "Download the game on play store at \n ";
    AdObject interstitial, rewardedAd, rewardedInterstitialAd, Ad;
    bool isShowingAd = false;
    bool IsAdAvailable = false;
    bool isRewarded = false;  // the second network's ad on screen is a rewarded one
    // Where adSetting is read from at creation, relative to the assets
    // folder; empty keeps the record as the scene set it.
    std::string adSettingAsset = "settings/AdSetting.json";

    void awake() override;
    void start() override;
    void fixed_update() override;
    void update() override;
    void on_destroy() override;

    // The guard (see above). A failure inside fn becomes one warning line.
    template <class F>
    static void Request(F&& fn);

    // ---- requests of the screens ----
    void ShowInterstitialAd(bool isPause);
    void ShowRewardedAd();
    void ShowAppOpenAd() override;
    void ShowBanner(int index);
    void HideBanner(int index);
    void DestroyBanner(int index);
    void LoadBanner();
    void AnalyticsEvent(const std::string& mode, int level, const std::string& _activity);
    void AnalyticsEvent(const std::string& _activity);

    void allow_interstitials() override;

    // The reward dispatch; run by the networks' reward events, never by screens.
    void RewardUser();

    // ---- the screens' reward handlers (see above) ----
    template <class S>
    static void AddRewardHandler(std::string_view purpose, S& screen, void (S::*handler)(),
                                 Presence when = Presence::Exists);
    static void RemoveRewardHandlers(const Component& screen);

    // Rating and sharing: the store app's page of the game (its web page when
    // the store app is not installed), and the share message by the routine
    // ShareGame.
    void RateUs();
    void Share();
    Routine ShareGame();

    // ---- the inside: start-up, loading and showing ----
    void InitializeAds();  // on the first frame and whenever connectivity returns
    void SetGdprMetadata(bool hasConsent);
    void SetFamiliesCompliancePolicy();
    Routine ShowInterstitialwithDelay(bool isPause);
    void ShowAdIfAvailable();
    void LoadAppOpenAd();
    void RequestAdmobInterstitial();
    void ShowAdmobInterstitial();
    void RequestAdmobRewardedAds();
    void ShowAdmobRewardedAd();
    void RequestRewardedInterstitial();
    void ShowRewardedInterstitialAd();
    void LoadAd();                 // the second network's interstitial placement
    void LoadRewardedPlacement();  // and its rewarded one
    void ShowInterstitialPlacement();
    void ShowRewardedPlacement();

    AdmobBanner& banner(int index);

    static void describe(ComponentType<AdsManager>& t);

private:
    static void add_reward_handler(std::string_view purpose, Component& screen, const OperationInfo* op,
                                   std::function<void(Component&)> call, Presence when);
    AdListener listener(const char* operation, std::function<void(AdsManager&, const AdEvent&)> fn);
    void debug(const std::string& line) const;
    void OnFirstNetworkInitialized();
    void OnSecondNetworkEvent(const AdEvent& e);
    void OnSecondShowEvent(const AdEvent& e, const std::string& placement);
    void load_placement(AdFormat format, const std::string& placement);
    void set_progress(int percent);
    bool m_duplicate = false;
    bool m_back_between_steps = false;
    std::uint64_t m_back_step_frame = ~std::uint64_t{0};
};

template <class S>
void AdsManager::AddRewardHandler(std::string_view purpose, S& screen, void (S::*handler)(), Presence when) {
    add_reward_handler(purpose, screen, screen.type().find_operation_of(handler),
                       [handler](Component& c) { (static_cast<S&>(c).*handler)(); }, when);
}

template <class F>
void AdsManager::Request(F&& fn) {
    AdsManager* ads = Instance.get();
    if (!ads) return;
    try {
        fn(*ads);
    } catch (const std::exception& e) {
        debug_log().warning(std::string("ad request failed: ") + e.what());
    } catch (...) {
        debug_log().warning("ad request failed");
    }
}

}  // namespace hs
