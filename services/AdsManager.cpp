/*
 * Runs the ads of the game over two networks: it starts both when the device is online, loads ads
 * ahead of need, shows them when a screen asks and pays the reward. Network answers come back
 * through listener, which calls into the manager only while it still exists. A reward event ends
 * in RewardUser, which looks up the saved watch-video key in k_rewards, runs that row's grant and
 * then the handlers that screens registered for the key. AnyOtherAd is raised by interstitial and
 * rewarded requests and keeps app-open ads back until the back key or a countdown lowers it.
 * Loading needs the networks initialized first, so the first round of loads starts from their
 * initialization events.
 */
#include "services/AdsManager.h"

#include <stdexcept>
#include <utility>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/ShareGame.h"
#include "services/StoreLinks.h"
#include "shell/saved_state.h"

namespace hs {

// Set by the first manager to awake. Later managers compare themselves with it and step aside, so
// it has to be assigned before a second one wakes.
Ref<AdsManager> AdsManager::Instance;

namespace {

// For log lines only. The switch has no default, which lets the compiler warn when an AdError
// value is added without a name; a value outside the list falls through to "Unknown".
std::string error_name(AdError e) {
    switch (e) {
        case AdError::None: return "None";
        case AdError::NoFill: return "NoFill";
        case AdError::Network: return "Network";
        case AdError::NotLoaded: return "NotLoaded";
        case AdError::NotInitialized: return "NotInitialized";
        case AdError::AlreadyShowing: return "AlreadyShowing";
        case AdError::Unsupported: return "Unsupported";
        case AdError::InvalidRequest: return "InvalidRequest";
    }
    return "Unknown";
}

AdNetwork& first() { return services().ads.first(); }
AdNetwork& second() { return services().ads.second(); }

// The exists flag alone is not enough, because for interstitial and rewarded ads it is set when
// the load is requested. The network is therefore asked whether that unit is really ready.
bool loaded(AdFormat format, const AdObject& ad) { return ad.exists && first().is_loaded(format, ad.adUnitId); }

// The reward dispatch table, in the order the keys are compared. Every row
// but "spincoins2x" clears the key before its action; the spinner's reward
// keeps it, so a second reward event for the same ad doubles again. A row's
// own grant comes first, then the screens' handlers for its key in the order
// they registered: each of them, or for a skipped level only the first (the
// family story's controller, else football's).
enum class Answering { Each, First };

// key is a view and owns no text, so it must point at constants that live as long as the table. A
// null grant means the row has no reward of its own and leaves everything to the handlers.
struct RewardRow {
    std::string_view key;
    bool clears;
    Answering handlers;
    void (*grant)();
};

// RewardUser stops at the first row whose key matches, so a second row with the same key would not
// be reached. The level row is a worked case: with CurrentLevel at 4 it sets entry 5 of Level to
// 1.
const RewardRow k_rewards[] = {
    {saved::WatchVideo::SkipLevel, true, Answering::First, nullptr},
    {saved::WatchVideo::dailyreward2x, true, Answering::Each, nullptr},
    {saved::WatchVideo::coin, true, Answering::Each, [] { saved::Coins.add(1000); }},
    {saved::WatchVideo::mom, true, Answering::Each, nullptr},
    {saved::WatchVideo::car, true, Answering::Each, nullptr},
    {saved::WatchVideo::spincoins2x, false, Answering::Each, nullptr},
    // Without a day-mode controller the level stays unlocked and nothing else happens.
    {saved::WatchVideo::SkipLevelDay, true, Answering::Each,
     [] { saved::Level.set(saved::CurrentLevel.get() + 1, 1); }},
    {saved::WatchVideo::UnlockMode, true, Answering::Each, nullptr},
};

// One screen's answer to one reward key. The screen is held by a Ref that reads as null once the
// screen is gone, so an entry may outlast its screen without being called.
struct RewardHandler {
    std::string purpose;
    Ref<Component> screen;
    std::string operation;  // its registered name, for error lines
    std::function<void(Component&)> call;
    Presence when;
};

// The list belongs to the program and not to a manager, so registrations do not depend on which
// AdsManager is alive. Being a local static, it is built at the first call and is ready even for
// very early callers.
std::vector<RewardHandler>& reward_handlers() {
    static std::vector<RewardHandler> handlers;
    return handlers;
}

// A handler answers while its screen exists, or while it is on view.
Component* answering(const RewardHandler& h) {
    Component* c = h.screen.get();
    if (!c) return nullptr;
    // For Presence::Shown the component must be enabled and its owner active together with all its
    // parents. With the other setting, existing is enough, so a hidden screen still answers.
    if (h.when == Presence::Shown && !(c->enabled() && c->owner() && c->owner()->active_in_hierarchy())) return nullptr;
    return c;
}

void run_handlers(const RewardRow& row) {
    // Copy: a handler may destroy a screen, which drops its handlers.
    const std::vector<RewardHandler> handlers = reward_handlers();
    // The copy fixes who may be called, but each entry is checked again just before its call. A
    // screen destroyed by an earlier handler in this same loop is therefore skipped.
    for (const RewardHandler& h : handlers) {
        if (h.purpose != row.key) continue;
        Component* c = answering(h);
        if (!c) continue;
        engine().guarded(c, h.operation, [&] { h.call(*c); });
        // First means the first handler able to answer, not the first registered. If the earliest
        // one's screen is gone or off view, the loop has already passed over it and the next match
        // gets the reward.
        if (row.handlers == Answering::First) return;
    }
}

}  // namespace

// ---- lifecycle --------------------------------------------------------------------

void AdsManager::awake() {
    // A second manager marks itself and asks for its object to be destroyed. The mark is needed
    // because start, update and fixed_update may still be called before the destruction takes
    // effect, and each of them returns at once when it is set.
    if (Instance && Instance.get() != this) {
        m_duplicate = true;
        engine().destroy(&game_object());
        return;
    }
    Instance = this;
    startup_ads_seat().take(*this);
    // The settings are read before anything else uses them: the banner attachments, DebugLogs and
    // the analytics key below are all taken from adSetting. With no asset name the settings
    // already in the component are kept.
    if (!adSettingAsset.empty()) AdSetting::ReadFile(AdSetting::AssetPath(adSettingAsset), adSetting);
    adSetting.OnEnable();
    // Each entry learns its manager and its place in the list, which is also its banner slot at
    // the network. This must follow the read, which may replace the list.
    for (std::size_t i = 0; i < adSetting.Banner.size(); ++i) adSetting.Banner[i].attach(*this, static_cast<int>(i));
    DebugLogs = adSetting.Debugging;
    if (fbAnalytics) fbAnalytics->eventKey = adSetting.Eventkey;
}

void AdsManager::on_destroy() { startup_ads_seat().leave(*this); }

void AdsManager::start() {
    if (m_duplicate) return;
    // Kept from the first frame on, not from awake: moving a root out of a
    // scene while that scene is going live makes the engine skip the next root.
    engine().scenes().dont_destroy_on_load(&game_object());
    // Does nothing while Internet is false. In that case fixed_update makes the call at the first
    // step that finds a network.
    InitializeAds();
}

// The connectivity watch and the app-open block's countdown.
void AdsManager::fixed_update() {
    if (m_duplicate) return;
    const bool reachable = device().network_reachable();
    // Only the change from offline to online starts the networks, so steps with a steady
    // connection do not initialize again. Losing the network just lowers the flag, which also
    // makes the show requests return early.
    if (!Internet && reachable) {
        Internet = true;
        InitializeAds();
    } else if (!reachable) {
        Internet = false;
    }
    const bool back = Input::get().back_pressed() || std::exchange(m_back_between_steps, false);
    // Marks a press in this frame as already handled by a physics step. Without it update would
    // store the same press, and the next step would act on it a second time.
    if (Input::get().back_pressed()) m_back_step_frame = engine().time().frame_count;
    if (back) {
        AnyOtherAd = false;
    } else if (AnyOtherAd) {
        // Counts down while another ad holds the block. With a delay of 5 and steps of 0.02 the
        // block lasts about 250 steps, and the step that reaches zero lowers the flag.
        tempTime -= static_cast<float>(engine().time().fixed_delta_time);
        if (tempTime <= 0) AnyOtherAd = false;
        return;
    }
    // Reached only when nothing blocks, so the countdown is refilled here for the next ad. A
    // request made while a block is already running does not refill it: the time left simply goes
    // on falling.
    if (tempTime != haltAppOpenAdDelay) tempTime = haltAppOpenAdDelay;
}

// The back key is down for one frame; a frame without a physics step keeps
// it for the next step, as a key held on a phone would still be down then.
void AdsManager::update() {
    if (m_duplicate) return;
    if (Input::get().back_pressed() && m_back_step_frame != engine().time().frame_count) m_back_between_steps = true;
}

void AdsManager::debug(const std::string& line) const {
    if (DebugLogs) debug_log().info(line);
}

// Network answers arrive between frames; each runs inside the engine's catch
// and is dropped once the manager is gone.
AdListener AdsManager::listener(const char* operation, std::function<void(AdsManager&, const AdEvent&)> fn) {
    // The callback holds a Ref and not a bare this, since an answer can arrive after the manager
    // was destroyed. operation is kept as a plain pointer, so callers must pass text that outlives
    // the request, such as the string literals used here.
    Ref<AdsManager> self = this;
    return [self, operation, fn = std::move(fn)](const AdEvent& e) {
        AdsManager* m = self.get();
        if (!m || !Engine::current()) return;
        engine().guarded(m, operation, [&] { fn(*m, e); });
    };
}

// ---- requests of the screens ------------------------------------------------------

void AdsManager::ShowInterstitialAd(bool isPause) {
    if (!Internet || !adSetting.canShowAds) return;
    // Raised before the overlay routine starts, so that an app-open request made during the
    // loading bar is already refused.
    AnyOtherAd = true;
    start_routine("ShowInterstitialwithDelay", ShowInterstitialwithDelay(isPause));
}

// Tries three sources in order: a loaded rewarded interstitial, a loaded rewarded ad, then the
// second network's rewarded placement. Unlike ShowInterstitialAd it does not ask canShowAds, so
// rewarded ads stay available when interstitials are switched off.
void AdsManager::ShowRewardedAd() {
    if (!Internet) return;
    AnyOtherAd = true;
    // exists is enough for this format, because its reference is filled in only by a successful
    // load.
    if (rewardedInterstitialAd.exists) {
        ShowRewardedInterstitialAd();
        return;
    }
    if (loaded(AdFormat::Rewarded, rewardedAd)) {
        ShowAdmobRewardedAd();
        return;
    }
    RequestAdmobInterstitial();
    if (!rewardedInterstitialAd.exists) RequestRewardedInterstitial();
    ShowRewardedPlacement();
}

void AdsManager::allow_interstitials() {
    if (!adSetting.canShowAds) adSetting.EnableInterstitialNow();
}

void AdsManager::ShowAppOpenAd() {
    if (AnyOtherAd || !Internet) return;
    ShowAdIfAvailable();
}

// Every banner call of the screens goes through here. With three entries the valid indexes are 0
// to 2, and -1 or 3 throws. The entry is attached again on each access, so it is right even if the
// list was changed after awake.
AdmobBanner& AdsManager::banner(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= adSetting.Banner.size())
        throw std::out_of_range("banner index " + std::to_string(index) + " is outside the banner list (" +
                                std::to_string(adSetting.Banner.size()) + " entries)");
    AdmobBanner& b = adSetting.Banner[static_cast<std::size_t>(index)];
    b.attach(*this, index);
    return b;
}

void AdsManager::ShowBanner(int index) { banner(index).ShowBanner(); }
void AdsManager::HideBanner(int index) { banner(index).HideBanner(); }
void AdsManager::DestroyBanner(int index) { banner(index).DestroyBanner(); }

void AdsManager::LoadBanner() {
    // Attaching comes before loading because a banner needs its manager and slot index by the time
    // it makes a request.
    for (std::size_t i = 0; i < adSetting.Banner.size(); ++i) adSetting.Banner[i].attach(*this, static_cast<int>(i));
    adSetting.LoadBanners();
}

// Callers count levels from 0 and the event counts them from 1, so level 0 is sent as 1. Without
// an analytics service the event is dropped, with a line in the debug log.
void AdsManager::AnalyticsEvent(const std::string& mode, int level, const std::string& _activity) {
    if (fbAnalytics) fbAnalytics->AnalyticsEvent(mode, level + 1, _activity);
    else debug("no analytics service: " + _activity + " not sent");
}

void AdsManager::AnalyticsEvent(const std::string& _activity) {
    if (fbAnalytics) fbAnalytics->AnalyticsEvent(_activity);
    else debug("no analytics service: " + _activity + " not sent");
}

void AdsManager::RewardUser() {
    debug("Rewarding User !");
    // The key is copied out first, so clearing the saved one below does not disturb the
    // comparison. A key that matches no row grants nothing.
    const std::string key = saved::WatchVideoKey.get();
    for (const RewardRow& row : k_rewards) {
        if (key != row.key) continue;
        // Cleared before the grant and the handlers, so a key that a handler saves for a following
        // ad is not wiped afterwards, and a repeated event for this ad does not find the old key.
        if (row.clears) saved::WatchVideoKey.set("");
        if (row.grant) row.grant();
        run_handlers(row);
        return;
    }
}

// Adds one handler for a reward key. No check is made for an equal entry, so a screen that
// registers the same purpose twice is called twice for rows that let each handler answer. op may
// be null; the error line then uses a general name.
void AdsManager::add_reward_handler(std::string_view purpose, Component& screen, const OperationInfo* op,
                                    std::function<void(Component&)> call, Presence when) {
    auto& handlers = reward_handlers();
    // Screens of earlier scenes (and runs) are gone: their handlers with them.
    std::erase_if(handlers, [](const RewardHandler& h) { return !h.screen; });
    handlers.push_back({std::string(purpose), &screen, op ? op->name : "reward handler", std::move(call), when});
}

void AdsManager::RemoveRewardHandlers(const Component& screen) {
    // Drops the entries of this screen for all purposes, and clears out those of vanished screens
    // in the same pass.
    std::erase_if(reward_handlers(), [&](const RewardHandler& h) { return h.screen.get() == &screen || !h.screen; });
}

// ---- rating and sharing ----------------------------------------------------------------

void AdsManager::RateUs() {
    const StoreLinks links = StoreLinks::Load();
    // The store's own link is used only when its app is installed on the device; otherwise the web
    // page opens in its place.
    device().open_url(device().is_package_installed(links.storeAppPackage) ? links.AppLink() : links.WebLink());
}

void AdsManager::Share() { start_routine("ShareGame", ShareGame()); }

// A routine, because it waits for the end of the frame before opening the share dialog. The links
// object lives in the routine's frame and so is still valid after the wait.
Routine AdsManager::ShareGame() {
    const StoreLinks links = StoreLinks::Load();
    shareText = links.ShareText();
    gameLink = links.GameLink();
    co_await end_of_frame();
    send_share(shareText + gameLink, links.WebLink());
}

// ---- start-up -----------------------------------------------------------------------

void AdsManager::InitializeAds() {
    if (!Internet) return;
    // Test mode asks for test ads only (the test-device list "SIMULATOR").
    const AdTestMode test = TestMode ? AdTestMode::On : AdTestMode::Off;
    // The test-device list is set before initialize and before the loads that follow from it, so
    // that it already applies to them.
    if (TestMode) first().set_request_configuration({"SIMULATOR"});
    first().initialize(listener("InitializeAds",
                                [](AdsManager& m, const AdEvent& e) {
                                    if (e.kind == AdEventKind::Initialized) m.OnFirstNetworkInitialized();
                                }),
                       adSetting.AdmobApp_Id, test);
    // Once is enough: a start still pending is not asked again.
    if (!second().is_initialized() && !second().initialization_pending())
        second().initialize(listener("InitializeAds", [](AdsManager& m, const AdEvent& e) { m.OnSecondNetworkEvent(e); }),
                            adSetting.SecondNetworkApp_Id, test);
    SetGdprMetadata(adSetting.GDPRCompliance);
    SetFamiliesCompliancePolicy();
}

void AdsManager::SetGdprMetadata(bool hasConsent) { second().set_metadata("gdpr", "consent", hasConsent ? "true" : "false"); }

void AdsManager::SetFamiliesCompliancePolicy() {
    // Each category sends one setting: Childrens and Mix set the privacy mode, while None sends a
    // flag under the user group.
    switch (adSetting.AppCategory) {
        case Families::Childrens: second().set_metadata("privacy", "mode", "app"); break;
        case Families::Mix: second().set_metadata("privacy", "mode", "mixed"); break;
        case Families::None: second().set_metadata("user", "nonbehavioral", "true"); break;
    }
}

void AdsManager::OnFirstNetworkInitialized() {
    // Our first network has no mediation adapters: it reports itself.
    if (adSetting.AdMobMediation) debug_log().info("Adapter: " + first().name() + " is initialized.");
    AdsInitialized = true;
    // ValidateIDs runs before the loads below because they read their unit ids from the same
    // settings.
    adSetting.ValidateIDs();
    adSetting.EnableInterstitialNow();
    LoadBanner();
    LoadAppOpenAd();
    RequestRewardedInterstitial();
    RequestAdmobRewardedAds();
    RequestAdmobInterstitial();
}

// The second network's ads are loaded only from here, after it reports ready, because
// load_placement turns away requests made earlier.
void AdsManager::OnSecondNetworkEvent(const AdEvent& e) {
    if (e.kind == AdEventKind::Initialized) {
        debug("Second network initialization complete.");
        LoadAd();
        LoadRewardedPlacement();
    } else if (e.kind == AdEventKind::InitializationFailed) {
        debug("Second network initialization failed: " + error_name(e.error) + " - " + e.message);
    }
}

// ---- the interstitial overlay ---------------------------------------------------------

void AdsManager::set_progress(int percent) {
    // The bar takes a fraction and the label whole percent: 37 gives a fill of 0.37 and the text
    // "37 %". Either widget may be missing.
    if (progressBar) progressBar->set_fill_amount(static_cast<float>(percent) / 100.0f);
    if (progressText) progressText->text = std::to_string(percent) + " %";
}

// Each step waits a hundredth of the time scale in game time, which is 0.01 s
// of real time whatever the scale; the bar counts in whole percent.
Routine AdsManager::ShowInterstitialwithDelay(bool isPause) {
    // Slows the game nearly to a stop without using 0, since the waits below are measured in game
    // time and are scaled by this value. At 0.01 each wait is 0.0001 s of game time. When isPause
    // is set the caller's scale is left alone here and at the end.
    if (!isPause) engine().set_time_scale(0.01);
    if (AdLoadingScreen) AdLoadingScreen->set_active(true);
    if (progressBar) progressBar->set_fill_amount(0);
    int percent = 0;
    // The first 15 steps, about 0.15 s, run before the ad is asked for, so the overlay is already
    // on view when it opens.
    while (percent < 15) {
        set_progress(++percent);
        co_await wait(engine().time().time_scale / 100);
    }
    // The choice is made at this moment and not when the routine started, so a first-network ad
    // that finished loading in between is still used. Otherwise the second network's placement is
    // tried.
    if (loaded(AdFormat::Interstitial, interstitial)) ShowAdmobInterstitial();
    else ShowInterstitialPlacement();
    // The remaining 85 steps and a last half second bring the whole overlay to about 1.5 s of real
    // time. The bar follows this clock and not the progress of any load.
    while (percent < 100) {
        set_progress(++percent);
        co_await wait(engine().time().time_scale / 100);
    }
    co_await wait(engine().time().time_scale * 0.5);
    if (AdLoadingScreen) AdLoadingScreen->set_active(false);
    if (!isPause) engine().set_time_scale(1);
}

// ---- the first network -------------------------------------------------------------------

void AdsManager::LoadAppOpenAd() {
    // The id is copied and captured, so that Ad names the unit that was really loaded even if the
    // settings change before the answer arrives.
    const std::string id = adSetting.Appopen_Id;
    first().load(AdFormat::AppOpen, id, listener("LoadAppOpenAd", [id](AdsManager& m, const AdEvent& e) {
                     if (e.kind == AdEventKind::FailedToLoad) {
                         m.debug("Failed to load the ad. (reason: " + e.message + ")");
                     } else if (e.kind == AdEventKind::Loaded) {
                         m.Ad = {true, id};
                         m.IsAdAvailable = true;
                         m.debug("AppOpen Ad Loaded Successfully !");
                     }
                 }));
}

void AdsManager::ShowAdIfAvailable() {
    // IsAdAvailable stays true after the first successful load. What stops a second show of a used
    // ad is Ad, which is emptied on closing or failing and filled again by the next load.
    if (!IsAdAvailable || isShowingAd || !Ad.exists) return;
    first().show(AdFormat::AppOpen, Ad.adUnitId, listener("ShowAdIfAvailable", [](AdsManager& m, const AdEvent& e) {
                     switch (e.kind) {
                         case AdEventKind::Opened:
                             m.isShowingAd = true;
                             debug_log().info("Displayed app open ad");
                             break;
                         case AdEventKind::Impression: debug_log().info("Recorded ad impression"); break;
                         case AdEventKind::Paid:
                             debug_log().info("Received paid event. (currency: " + e.paid.currency +
                                              ", value: " + std::to_string(e.paid.micros));
                             break;
                         case AdEventKind::Closed:
                             debug_log().info("Closed app open ad");
                             m.Ad = {};
                             m.isShowingAd = false;
                             // The next app-open ad is requested only when this one has closed or
                             // failed, unlike the other formats, which ask again right after their
                             // show call.
                             m.LoadAppOpenAd();
                             break;
                         case AdEventKind::FailedToShow:
                             debug_log().info("Failed to present the ad (reason: " + e.message + ")");
                             m.Ad = {};
                             m.LoadAppOpenAd();
                             break;
                         default: break;
                     }
                 }));
}

void AdsManager::RequestAdmobInterstitial() {
    // Marked as existing at the request, before any ad has arrived. Use loaded() and not this flag
    // to decide whether it can be shown.
    interstitial = {true, adSetting.Interstitial_Id};
    first().load(AdFormat::Interstitial, interstitial.adUnitId,
                 listener("RequestAdmobInterstitial", [](AdsManager& m, const AdEvent& e) {
                     if (e.kind == AdEventKind::Loaded) m.debug("HandleAdLoaded event received");
                     else m.debug("HandleFailedToReceiveAd event received with message: " + e.message);
                 }));
}

void AdsManager::ShowAdmobInterstitial() {
    first().show(AdFormat::Interstitial, interstitial.adUnitId,
                 listener("ShowAdmobInterstitial", [](AdsManager& m, const AdEvent& e) {
                     if (e.kind == AdEventKind::Opened) m.debug("HandleAdOpening event received");
                     else if (e.kind == AdEventKind::Closed) m.debug("HandleAdClosed event received");
                 }));
    // Asks for the next interstitial at once, without waiting for the shown one to close, so that
    // a later request has time to find one ready.
    RequestAdmobInterstitial();
}

void AdsManager::RequestAdmobRewardedAds() {
    rewardedAd = {true, adSetting.RewardedAd_Id};
    first().load(AdFormat::Rewarded, rewardedAd.adUnitId,
                 listener("RequestAdmobRewardedAds", [](AdsManager& m, const AdEvent& e) {
                     if (e.kind == AdEventKind::Loaded) m.debug("HandleRewardedAdLoaded event received");
                     else m.debug("HandleRewardedAdFailedToLoad event received with message: " + e.message);
                 }));
}

void AdsManager::ShowAdmobRewardedAd() {
    first().show(AdFormat::Rewarded, rewardedAd.adUnitId,
                 listener("ShowAdmobRewardedAd", [](AdsManager& m, const AdEvent& e) {
                     switch (e.kind) {
                         case AdEventKind::Opened: m.debug("HandleRewardedAdOpening event received"); break;
                         case AdEventKind::FailedToShow:
                             m.debug("HandleRewardedAdFailedToShow event received with message: " + e.message);
                             break;
                         // The reward hangs on the network's Rewarded event and not on Closed, so
                         // an ad closed without that event pays nothing.
                         case AdEventKind::Rewarded: m.RewardUser(); break;
                         case AdEventKind::Closed: m.debug("HandleRewardedAdClosed event received"); break;
                         default: break;
                     }
                 }));
    RequestAdmobRewardedAds();
}

// The reference changes only when a load succeeds.
void AdsManager::RequestRewardedInterstitial() {
    const std::string id = adSetting.RewardedInterstitialAd_Id;
    first().load(AdFormat::RewardedInterstitial, id,
                 listener("RequestRewardedInterstitial", [id](AdsManager& m, const AdEvent& e) {
                     if (e.kind == AdEventKind::Loaded) m.rewardedInterstitialAd = {true, id};
                 }));
}

void AdsManager::ShowRewardedInterstitialAd() {
    first().show(AdFormat::RewardedInterstitial, rewardedInterstitialAd.adUnitId,
                 listener("ShowRewardedInterstitialAd", [](AdsManager& m, const AdEvent& e) {
                     switch (e.kind) {
                         case AdEventKind::FailedToShow: m.debug("Rewarded interstitial ad has failed to present."); break;
                         case AdEventKind::Opened: m.debug("Rewarded interstitial ad has presented."); break;
                         case AdEventKind::Paid: m.debug("Rewarded interstitial ad has received a paid event."); break;
                         case AdEventKind::Rewarded: m.RewardUser(); break;
                         case AdEventKind::Closed: m.debug("Rewarded interstitial ad has dismissed presentation."); break;
                         default: break;
                     }
                 }));
    RequestRewardedInterstitial();
}

// ---- the second network --------------------------------------------------------------------

void AdsManager::load_placement(AdFormat format, const std::string& placement) {
    // Shared by both placement loads. A request before initialization is dropped with a warning
    // and not queued; the Initialized event starts both loads itself.
    debug("Loading Ad: " + placement);
    if (!second().is_initialized()) {
        debug_log().warning("second ad network not initialized: " + placement + " not loaded");
        return;
    }
    second().load(format, placement, listener("LoadAd", [placement](AdsManager& m, const AdEvent& e) {
                      if (e.kind == AdEventKind::Loaded) m.debug("Ad Loaded: " + placement);
                      else m.debug("Error loading Ad Unit: " + placement + " - " + error_name(e.error) + " - " + e.message);
                  }));
}

void AdsManager::LoadAd() { load_placement(AdFormat::Interstitial, adSetting.Interstitial_placement); }
void AdsManager::LoadRewardedPlacement() { load_placement(AdFormat::Rewarded, adSetting.Rewarded_placement); }

void AdsManager::ShowInterstitialPlacement() {
    // Set before the initialization check and read only when the ad closes. It describes the
    // latest show call of the second network, and it is what keeps a closing interstitial from
    // granting a reward.
    isRewarded = false;
    if (!second().is_initialized()) {
        debug_log().warning("second ad network not initialized: no interstitial shown");
        return;
    }
    const std::string placement = adSetting.Interstitial_placement;
    second().show(AdFormat::Interstitial, placement,
                  listener("ShowInterstitialPlacement", [placement](AdsManager& m, const AdEvent& e) { m.OnSecondShowEvent(e, placement); }));
}

void AdsManager::ShowRewardedPlacement() {
    isRewarded = true;
    if (!second().is_initialized()) {
        debug_log().warning("second ad network not initialized: no rewarded ad shown");
        return;
    }
    const std::string placement = adSetting.Rewarded_placement;
    // The placement is captured by value because the answer arrives after this function has
    // returned and its local string is gone.
    second().show(AdFormat::Rewarded, placement,
                  listener("ShowRewardedPlacement", [placement](AdsManager& m, const AdEvent& e) { m.OnSecondShowEvent(e, placement); }));
}

// Show complete grants the reward whatever the completion state, skipped
// included, when the ad on screen is a rewarded one.
void AdsManager::OnSecondShowEvent(const AdEvent& e, const std::string& placement) {
    switch (e.kind) {
        case AdEventKind::FailedToShow:
            debug("Error showing Ad Unit " + placement + ": " + error_name(e.error) + " - " + e.message);
            break;
        case AdEventKind::Opened: debug(" showing Ad Unit " + placement); break;
        case AdEventKind::Closed:
            debug("Completed showing Ad Unit " + placement);
            // This network's closing event carries the reward, while a failed show takes the
            // branch above and pays nothing. RewardUser then decides by the saved key what is
            // granted.
            if (isRewarded) RewardUser();
            break;
        default: break;
    }
}

// ---- registration ------------------------------------------------------------------------------

void AdsManager::describe(ComponentType<AdsManager>& t) {
    t.shared_instance("Instance", &AdsManager::Instance)
        .field("TestMode", &AdsManager::TestMode)
        .field("AdsInitialized", &AdsManager::AdsInitialized)
        .field("Internet", &AdsManager::Internet)
        .field("DebugLogs", &AdsManager::DebugLogs)
        .field("AnyOtherAd", &AdsManager::AnyOtherAd)
        .field("AdLoadingScreen", &AdsManager::AdLoadingScreen)
        .field("progressText", &AdsManager::progressText)
        .field("progressBar", &AdsManager::progressBar)
        .field("adSetting", &AdsManager::adSetting)
        .field("fbAnalytics", &AdsManager::fbAnalytics)
        .field("haltAppOpenAdDelay", &AdsManager::haltAppOpenAdDelay)
        .field("tempTime", &AdsManager::tempTime)
        .field("shareText", &AdsManager::shareText)
        .field("gameLink", &AdsManager::gameLink)
        .field("interstitial", &AdsManager::interstitial)
        .field("rewardedAd", &AdsManager::rewardedAd)
        .field("rewardedInterstitialAd", &AdsManager::rewardedInterstitialAd)
        .field("Ad", &AdsManager::Ad)
        .field("isShowingAd", &AdsManager::isShowingAd)
        .field("IsAdAvailable", &AdsManager::IsAdAvailable)
        .field("isRewarded", &AdsManager::isRewarded)
        .field("adSettingAsset", &AdsManager::adSettingAsset)
        .operation("ShowInterstitialAd", &AdsManager::ShowInterstitialAd)
        .operation("ShowRewardedAd", &AdsManager::ShowRewardedAd)
        .operation("ShowAppOpenAd", &AdsManager::ShowAppOpenAd)
        .operation("ShowBanner", &AdsManager::ShowBanner)
        .operation("HideBanner", &AdsManager::HideBanner)
        .operation("DestroyBanner", &AdsManager::DestroyBanner)
        .operation("LoadBanner", &AdsManager::LoadBanner)
        .operation_with<std::string>("AnalyticsEvent",
                                     [](AdsManager& a, const std::string& activity) { a.AnalyticsEvent(activity); })
        .operation("RewardUser", &AdsManager::RewardUser)
        .operation("RateUs", &AdsManager::RateUs)
        .operation("Share", &AdsManager::Share)
        .operation("InitializeAds", &AdsManager::InitializeAds)
        .operation("SetGdprMetadata", &AdsManager::SetGdprMetadata)
        .operation("SetFamiliesCompliancePolicy", &AdsManager::SetFamiliesCompliancePolicy)
        .operation("ShowAdIfAvailable", &AdsManager::ShowAdIfAvailable)
        .operation("LoadAppOpenAd", &AdsManager::LoadAppOpenAd)
        .operation("RequestAdmobInterstitial", &AdsManager::RequestAdmobInterstitial)
        .operation("ShowAdmobInterstitial", &AdsManager::ShowAdmobInterstitial)
        .operation("RequestAdmobRewardedAds", &AdsManager::RequestAdmobRewardedAds)
        .operation("ShowAdmobRewardedAd", &AdsManager::ShowAdmobRewardedAd)
        .operation("RequestRewardedInterstitial", &AdsManager::RequestRewardedInterstitial)
        .operation("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd)
        .operation("LoadAd", &AdsManager::LoadAd)
        .operation("LoadRewardedPlacement", &AdsManager::LoadRewardedPlacement)
        .operation("ShowInterstitialPlacement", &AdsManager::ShowInterstitialPlacement)
        .operation("ShowRewardedPlacement", &AdsManager::ShowRewardedPlacement);
}

}  // namespace hs
