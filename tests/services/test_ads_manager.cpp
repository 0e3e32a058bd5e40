// The ad manager as its callers see it: the guard, the reward dispatch table,
// analytics names, banners by index, and the effect of an interstitial on
// game time. The screens the dispatch calls are small stand-ins registered
// under the real names, registering their reward handlers as the real ones do.
#include <gmock/gmock.h>

#include "platform/input.h"
#include "platform/services.h"
#include "services/AdsManager.h"
#include "shell/saved_state.h"
#include "tests/common/logged.h"
#include "tests/services/stand_ins.h"
#include "tests/shell/game_fixture.h"

using namespace hs;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using namespace hs::test;

namespace {

class Ads : public test::GameFixture {
protected:
    // This has to be set before the first launch, since launch_with looks the screens up by their
    // registered names and dereferences what it finds.
    Ads() { register_extra = register_stand_ins; }

    // The manager (with its analytics service and loading overlay) plus the
    // named screens; a leading '-' puts one on an object never shown, a '~'
    // on one the player has left (shown at load, hidden then).
    void launch_with(std::vector<std::string> screens = {}, bool with_manager = true) {
        // The failing type is a global that outlives a test, so it is cleared here; a test that
        // wants a failing callback must set it after launch_with, not before.
        g_failing_type.clear();
        launch([this, screens, with_manager](Scene& s) {
            if (with_manager) {
                GameObject* m = s.create_object("AdsManager");
                auto* fb = m->add_component<FireBaseHandler>();
                GameObject* overlay = s.create_object("AdLoading", m);
                // The overlay starts hidden, so a later active_self() of true can only mean that
                // an interstitial request opened it.
                overlay->set_active(false);
                GameObject* bar = s.create_object("Bar", overlay);
                GameObject* label = s.create_object("Label", overlay);
                auto* ads = m->add_component<AdsManager>();
                ads->fbAnalytics = fb;
                ads->AdLoadingScreen = overlay;
                ads->progressBar = bar->add_component<Image>();
                ads->progressText = label->add_component<Text>();
            }
            // The name is taken by value because its prefix is cut off below, while the loop after
            // the launch still needs to see the '~' in the original list.
            for (std::string name : screens) {
                const bool hidden = name[0] == '-';
                if (hidden || name[0] == '~') name.erase(0, 1);
                GameObject* o = s.create_object(name + "Screen");
                // The lookup result is dereferenced unchecked, so a name that register_stand_ins
                // does not register cannot be used in a screen list.
                o->add_component(*TypeRegistry::get().find(name));
                // Hidden while the scene is still being built, so the screen is not shown even for
                // its first frame.
                if (hidden) o->set_active(false);
            }
        });
        // This waits until the launch is over, so the screen's awake has already registered its
        // reward handlers. A handler registered with Presence::Exists still answers from such a
        // screen, as "~GiftSpinner" does, while one registered with Presence::Shown stays silent,
        // as "~MotherSelection" does.
        for (const std::string& name : screens)
            if (name[0] == '~') engine().find(name.substr(1) + "Screen")->set_active(false);
        // The call record is one static list for the whole process; emptying it last leaves only
        // what the test itself causes.
        calls().clear();
    }
    // Dereferences Instance, so it may be used only while a manager is alive; after
    // launch_with({}, false), or once the manager is destroyed, there is nothing behind it.
    AdsManager& ads() { return *AdsManager::Instance; }
    // Until both networks have started and loaded.
    void settle() { frames(10); }
};

// ---- the guard ----

TEST_F(Ads, WithoutAManagerGuardedRequestsAreSkipped) {
    launch_with({}, false);
    bool ran = false;
    // The guard must not even enter the callback without a manager, as the callback is handed a
    // reference that has to refer to a live one.
    AdsManager::Request([&](AdsManager& a) {
        ran = true;
        a.ShowBanner(0);
    });
    EXPECT_FALSE(ran);
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

// The same kind of bad index is tried by both routes: through Request the exception ends as a
// warning in the log, while a direct call on the manager lets std::out_of_range reach the caller.
TEST_F(Ads, AFailedRequestNeverStopsTheCaller) {
    launch_with();
    settle();
    bool after = false;
    // The settings hold three banners, so the valid indexes are 0 to 2 and 7 makes ShowBanner
    // throw inside the guard.
    AdsManager::Request([](AdsManager& a) { a.ShowBanner(7); });
    // Reached only if Request returned normally; an exception escaping it would end the test on
    // the line above.
    after = true;
    EXPECT_TRUE(after);
    EXPECT_TRUE(logged(LogLevel::Warning, "banner index 7 is outside the banner list (3 entries)"));
    EXPECT_THROW(ads().HideBanner(-1), std::out_of_range);
}

// Follows one manager through its whole life: a rival appears, the scene changes, and finally the
// manager itself is destroyed. Instance must stay the same through the first two and be empty
// after the third.
TEST_F(Ads, OneManagerForTheWholeRun) {
    launch_with();
    AdsManager* first = AdsManager::Instance.get();
    GameObject* again = engine().scenes().active_scene()->create_object("SecondManager");
    again->add_component<AdsManager>();
    // The duplicate gets a frame to disappear before it is looked up by name.
    frames(1);
    EXPECT_EQ(AdsManager::Instance.get(), first);
    EXPECT_EQ(engine().find("SecondManager"), nullptr) << "a second manager destroys itself";
    engine().scenes().load_scene("Other");
    frames(2);
    EXPECT_EQ(AdsManager::Instance.get(), first) << "kept across scene loads";
    // From the frame after this, `first` points to a destroyed object and must not be used again;
    // only Instance can tell that the manager is gone.
    engine().destroy(&first->game_object());
    frames(1);
    EXPECT_FALSE(AdsManager::Instance);
    bool ran = false;
    AdsManager::Request([&](AdsManager&) { ran = true; });
    EXPECT_FALSE(ran);
}

// Checked straight after launch, before any frame has run, so the values are those of the file and
// the defaults, not yet changed by a network starting. That is why canShowAds is still false here,
// although it is true after settle().
TEST_F(Ads, SettingsComeFromTheSettingsFile) {
    launch_with();
    EXPECT_EQ(ads().adSetting.Eventkey, "HS");
    ASSERT_EQ(ads().adSetting.Banner.size(), 3u);
    EXPECT_EQ(ads().adSetting.Banner[2].SelectBannerType, BannerSize::MEDIUM_RECTANGLE_300X250);
    EXPECT_TRUE(ads().DebugLogs);
    EXPECT_FALSE(ads().adSetting.canShowAds) << "\"ShowAdsNow\" absent";
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(Ads, ADamagedSettingsFileIsReportedByMember) {
    // Three separate faults in one valid JSON file: text where a bool belongs, an unlisted banner
    // type, and a member nobody declares. Each must get its own line with its path, and the good
    // Eventkey must still be taken.
    assets->write_text("settings/AdSetting.json",
                       R"({"Eventkey": "HS", "CacheAllBanners": "yes", "Banner": [{"SelectBannerType": "HUGE"}], "Extra": 1})");
    launch_with();
    EXPECT_EQ(ads().adSetting.Eventkey, "HS");
    EXPECT_TRUE(ads().adSetting.CacheAllBanners) << "a wrong member keeps its default";
    // The error lines begin with the full path of the file, which depends on where this run keeps
    // its assets, so the expected text is put together here.
    const std::string file = (assets->path() / "settings/AdSetting.json").string();
    EXPECT_TRUE(logged(LogLevel::Error, file + ": .CacheAllBanners: expected bool"));
    EXPECT_TRUE(logged(LogLevel::Error, file + ": .Banner[0].SelectBannerType: expected one of"));
    EXPECT_TRUE(logged(LogLevel::Error, file + ": .Extra: unknown member"));

    // Cut off in the middle of a member, so the text cannot be parsed at all and one message
    // covers the whole file instead of one for each member.
    assets->write_text("settings/AdSetting.json", "{ \"Eventkey\": ");
    // The running game is ended first, so that the next launch reads the replaced file from the
    // start.
    host->quit();
    launch_with();
    EXPECT_TRUE(logged(LogLevel::Error, file + ": ad settings are not JSON"));
}

// ---- the reward dispatch ----

struct RewardCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string key;
    std::vector<std::string> screens;
    // Compared in order, so a case with two calls also fixes which screen is called first.
    std::vector<std::string> expected_calls;
    // The saved total after the reward, counted from an empty purse.
    int coins = 0;
    // The stored key once the reward is done. Left empty it means the key was taken; a case whose
    // key must survive repeats it here.
    std::string key_after = {};
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }

// Ads is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RewardDispatch : public Ads, public ::testing::WithParamInterface<RewardCase> {};

// RewardUser is called directly, with no ad involved, so a case tests only the step from the
// stored key to the handlers, the coins and the key left behind.
TEST_P(RewardDispatch, GrantsTheRewardOfTheStoredKey) {
    const RewardCase& c = GetParam();
    launch_with(c.screens);
    // The key is the only input RewardUser gets; it carries the purpose over from the moment the
    // ad was asked for.
    saved::WatchVideoKey.set(c.key);
    ads().RewardUser();
    EXPECT_THAT(calls(), ElementsAreArray(c.expected_calls));
    EXPECT_EQ(saved::Coins.get(), c.coins);
    EXPECT_EQ(saved::WatchVideoKey.get(), c.key_after);
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

// With both level controllers present "SkipLevel" goes to the family one alone, while "coin" pays
// 1000 and calls both screens that are on show. The coins do not depend on a screen: with both
// left, 1000 are still paid and no call is made. Keys must match exactly, so "Coin" and "SkipLevel
// " with its trailing space do nothing and stay stored. "spincoins2x" is the one recognised key
// here that is kept.
const RewardCase k_reward_cases[] = {
    {"SkipLevelFamilyFirst", "SkipLevel", {"Game_Controller", "GamePlay_Football"}, {"Game_Controller.OnLevelSkipped"}},
    {"SkipLevelFootball", "SkipLevel", {"GamePlay_Football"}, {"GamePlay_Football.OnLevelSkipped"}},
    {"SkipLevelNoController", "SkipLevel", {}, {}},
    {"DailyReward2x", "dailyreward2x", {"DailyRewadsInterface"}, {"DailyRewadsInterface.Coins2xCallback"}},
    {"CoinOnTheMenu", "coin", {}, {}, 1000},
    {"CoinWithLevelListAndMother",
     "coin",
     {"LevelSelectionHandler", "MotherSelection"},
     {"LevelSelectionHandler.CancelAlerts", "MotherSelection.WatchAdCallback"},
     1000},
    {"CoinWithScreensLeft", "coin", {"~LevelSelectionHandler", "~MotherSelection"}, {}, 1000},
    {"Mom", "mom", {"MotherSelection"}, {"MotherSelection.WatchAdCallback"}},
    {"MomScreenNeverShown", "mom", {"-MotherSelection"}, {}},
    {"MomScreenLeft", "mom", {"~MotherSelection"}, {}},
    {"Car", "car", {"CarSelectionGarage", "MotherSelection"}, {"CarSelectionGarage.WatchAdCallback"}},
    {"SpinCoinsKeepsItsKey", "spincoins2x", {"GiftSpinner"}, {"GiftSpinner.Double_Coins"}, 0, "spincoins2x"},
    {"SpinCoinsHiddenSpinnerStillCalled", "spincoins2x", {"~GiftSpinner"}, {"GiftSpinner.Double_Coins"}, 0, "spincoins2x"},
    {"SkipLevelHiddenControllerStillCalled", "SkipLevel", {"~Game_Controller"}, {"Game_Controller.OnLevelSkipped"}},
    {"SkipLevelDay", "SkipLevelDay", {"ZombieManager"}, {"ZombieManager.skipapprove"}},
    {"UnlockMode", "UnlockMode", {"ModeSelection"}, {"ModeSelection.UnlockMode"}},
    {"EmptyKey", "", {"Game_Controller", "MotherSelection"}, {}},
    {"UnknownKeyIsKept", "Coin", {"MotherSelection"}, {}, 0, "Coin"},
    {"NearMissIsKept", "SkipLevel ", {"Game_Controller"}, {}, 0, "SkipLevel "},
};

// Names each test after its case rather than its index, so a case can be inserted without renaming
// those after it.
INSTANTIATE_TEST_SUITE_P(EveryKey, RewardDispatch, ::testing::ValuesIn(k_reward_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The unlock is the manager's own work, not the controller's: with CurrentLevel 3 the preference
// written is "Level4", one above the stored number, and the key is cleared although no handler
// answered.
TEST_F(Ads, SkipLevelDayUnlocksTheNextDayLevelEvenWithoutTheController) {
    launch_with();
    saved::CurrentLevel.set(3);
    saved::WatchVideoKey.set("SkipLevelDay");
    ads().RewardUser();
    EXPECT_EQ(services().prefs.get_int("Level4"), 1);
    EXPECT_EQ(saved::WatchVideoKey.get(), "");
    EXPECT_THAT(calls(), IsEmpty());
}

// The key is stored once but rewarded twice; the second call finds it because "spincoins2x" is not
// cleared.
TEST_F(Ads, ASecondRewardForTheSpinnerDoublesAgain) {
    launch_with({"GiftSpinner"});
    saved::WatchVideoKey.set("spincoins2x");
    ads().RewardUser();
    ads().RewardUser();
    EXPECT_THAT(calls(), ElementsAre("GiftSpinner.Double_Coins", "GiftSpinner.Double_Coins"));
}

// The handlers belong to their screens: a screen destroyed, or one that
// dropped its handlers, no longer answers, and the key is still taken.
TEST_F(Ads, AScreenThatIsGoneNoLongerAnswers) {
    // The two screens go in different ways: one is destroyed and drops its handlers in on_destroy,
    // the other stays alive and only its handlers are removed.
    launch_with({"MotherSelection", "CarSelectionGarage"});
    engine().destroy(engine().find("MotherSelectionScreen"));
    frames(1);
    AdsManager::RemoveRewardHandlers(*engine().find("CarSelectionGarageScreen")->components().front());
    for (const char* key : {"mom", "car"}) {
        saved::WatchVideoKey.set(key);
        ads().RewardUser();
        EXPECT_EQ(saved::WatchVideoKey.get(), "");
    }
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

// A callback that fails is reported with its script and operation; the
// rest of the reward still happens and the key stays cleared, so the same
// reward is not granted twice.
TEST_F(Ads, AFailingCallbackIsReportedAndTheRestOfTheRewardGoesOn) {
    // Both screens answer "coin", and the level list is called first. Making that one fail shows
    // that the later callback is still reached.
    launch_with({"LevelSelectionHandler", "MotherSelection"});
    // Set after the launch, which clears it.
    g_failing_type = "LevelSelectionHandler";
    saved::WatchVideoKey.set("coin");
    ads().RewardUser();
    EXPECT_TRUE(logged(LogLevel::Error, "LevelSelectionHandler.CancelAlerts on LevelSelectionHandlerScreen: the callback broke"));
    EXPECT_THAT(calls(), ElementsAre("MotherSelection.WatchAdCallback"));
    EXPECT_EQ(saved::Coins.get(), 1000);
    EXPECT_EQ(saved::WatchVideoKey.get(), "");
}

// ---- the whole road of a rewarded ad ----

TEST_F(Ads, AWatchedRewardedAdGrantsTheStoredReward) {
    // The full path: an ad is asked for, plays to its end, and its reward callback leads to the
    // same dispatch that the table above tests directly.
    launch_with({"MotherSelection"});
    settle();
    ASSERT_TRUE(ads().Internet);
    ASSERT_TRUE(ads().rewardedInterstitialAd.exists);
    // The key is stored before the ad is asked for, as it is all that says what the finished ad
    // pays for.
    saved::WatchVideoKey.set("coin");
    ads().ShowRewardedAd();
    EXPECT_TRUE(ads().AnyOtherAd);
    EXPECT_TRUE(services().ads.overlay_active());
    // Long enough for the simulated ad to play to its end.
    seconds(1.5);
    EXPECT_EQ(saved::Coins.get(), 1000);
    EXPECT_THAT(calls(), ElementsAre("MotherSelection.WatchAdCallback"));
    EXPECT_EQ(saved::WatchVideoKey.get(), "");
}

TEST_F(Ads, WithNothingLoadedTheSecondNetworksRewardedPlacementServes) {
    launch_with();
    settle();
    // The first network's rewarded kinds are used up and nothing new loads.
    host->set_ad_fill(AdFill::NoFill);
    // Both rewarded kinds of the first network are removed only after the fill has been switched
    // off; otherwise a fresh load could replace them and the second network would not be needed.
    ads().rewardedInterstitialAd = {};
    services().ads.first().destroy(AdFormat::Rewarded, ads().rewardedAd.adUnitId);
    saved::WatchVideoKey.set("coin");
    ads().ShowRewardedAd();
    EXPECT_TRUE(ads().isRewarded);
    // An assertion rather than an expectation, because without an ad of the second network on
    // screen the coins below would prove nothing.
    ASSERT_TRUE(services().ads.second().showing());
    seconds(1.5);
    EXPECT_EQ(saved::Coins.get(), 1000);
}

TEST_F(Ads, NoRewardWhenNoAdCanBeShownOrTheDeviceIsOffline) {
    // Set before the launch, so that neither network gets an ad loaded during start-up.
    host->set_ad_fill(AdFill::NoFill);
    launch_with();
    settle();
    saved::WatchVideoKey.set("coin");
    ads().ShowRewardedAd();
    seconds(2);
    EXPECT_EQ(saved::Coins.get(), 0);
    EXPECT_TRUE(logged(LogLevel::Warning, "second ad network not initialized"));

    host->fake_device()->set_reachability(Reachability::NotReachable);
    // The manager notices lost connectivity on a later frame, not at the moment the device
    // changes.
    frames(3);
    EXPECT_FALSE(ads().Internet);
    // Reset by hand, since the request made earlier may have left it set; only then does a false
    // below show that the offline request was turned away before it marked anything.
    ads().AnyOtherAd = false;
    ads().ShowRewardedAd();
    EXPECT_FALSE(ads().AnyOtherAd) << "offline requests are ignored";
}

// ---- analytics ----

TEST_F(Ads, AnalyticsNamesCountLevelsFromOne) {
    launch_with();
    ads().AnalyticsEvent("DayMode", 0, "Failed");  // before the service has started: dropped
    frames(2);  // the first frame starts the check, the next takes its answer
    ads().AnalyticsEvent("DayMode", 0, "Failed");
    ads().AnalyticsEvent("FootballMode", 2, "Complete");
    ads().AnalyticsEvent("MorningMode", 11, "LevelStart");
    ads().AnalyticsEvent("MainToModes");
    EXPECT_THAT(services().analytics.events(),
                ElementsAre("HS_DayMode_Level_1_Failed", "HS_FootballMode_Level_3_Complete",
                            "HS_MorningMode_Level_12_LevelStart", "HS_MainToModes"));
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(Ads, AnalyticsWithoutTheServiceIsSilent) {
    launch_with();
    frames(1);
    // Taken away after a frame has run, as if the service had been lost in the middle of a
    // session; the event must be dropped without an error line.
    ads().fbAnalytics = nullptr;
    ads().AnalyticsEvent("DayMode", 0, "Failed");
    EXPECT_THAT(services().analytics.events(), IsEmpty());
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

// ---- banners ----

TEST_F(Ads, CachedBannersArriveHiddenAndShowAtOnce) {
    launch_with();
    settle();
    AdNetwork& net = services().ads.first();
    // Start-up alone must have loaded all three without putting one on screen, as nothing has
    // called ShowBanner yet.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(net.is_banner_loaded(i)) << i;
        EXPECT_FALSE(net.is_banner_shown(i)) << i;
    }
    ads().ShowBanner(0);
    EXPECT_TRUE(net.is_banner_shown(0));
    EXPECT_TRUE(ads().adSetting.Banner[0].isPresented);
    ads().HideBanner(0);
    EXPECT_FALSE(net.is_banner_shown(0));
    EXPECT_TRUE(net.is_banner_loaded(0)) << "a cached banner is kept";
}

TEST_F(Ads, UncachedBannersLoadOnShowAndGoOnHide) {
    // Caching is turned off here, and " small " has spaces around it to show, in the last check,
    // that the unit id reaches the network trimmed.
    assets->write_text("settings/AdSetting.json", R"({"Eventkey": "HS", "CacheAllBanners": false,
        "Banner": [{"Banner_ID": " small "}, {"Banner_ID": "third"}, {"Banner_ID": "big"}]})");
    launch_with();
    settle();
    AdNetwork& net = services().ads.first();
    EXPECT_FALSE(net.is_banner_loaded(2));
    ads().ShowBanner(2);
    // With no cached copy the banner has to load first, and it arrives on a later frame.
    frames(1);
    EXPECT_TRUE(net.is_banner_shown(2));
    ads().HideBanner(2);
    EXPECT_EQ(net.banner(2), nullptr) << "destroyed on hide";
    ads().HideBanner(1);  // never requested: nothing
    ads().ShowBanner(0);
    frames(1);
    ASSERT_TRUE(net.banner(0));
    EXPECT_EQ(net.banner(0)->options.unit_id, "small");
}

// ---- interstitials and game time ----

TEST_F(Ads, AnInterstitialSlowsTheGameWhileItsOverlayRuns) {
    launch_with();
    settle();
    // The settings file leaves this off, so without settle() the request below would be ignored.
    ASSERT_TRUE(ads().adSetting.canShowAds) << "the first network's start enables them";
    // The argument says whether the call comes from a pause menu; false lets the manager slow the
    // game itself.
    ads().ShowInterstitialAd(false);
    EXPECT_TRUE(ads().AnyOtherAd);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 0.01);
    EXPECT_TRUE(ads().AdLoadingScreen->active_self());
    // The overlay has to run on real time. At a time scale of 0.01, 1.5 s of game time would take
    // 150 s, and the overlay would still be open at the check after 2.9 s.
    seconds(1.4);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 0.01) << "at least 1.5 s of real time";
    EXPECT_TRUE(ads().AdLoadingScreen->active_self());
    seconds(1.5);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 1.0);
    EXPECT_FALSE(ads().AdLoadingScreen->active_self());
    EXPECT_EQ(ads().progressText->text, "100 %");
    EXPECT_FLOAT_EQ(ads().progressBar->fill_amount(), 1.0f);
    // The request log is searched because the overlay closes whether or not an ad was available,
    // so its closing does not prove that one was shown.
    bool shown = false;
    for (const AdRequest& r : services().ads.first().requests())
        shown |= r.kind == AdRequestKind::Show && r.format == AdFormat::Interstitial;
    EXPECT_TRUE(shown);
}

TEST_F(Ads, FromAPauseMenuTheTimeScaleIsLeftAlone) {
    launch_with();
    settle();
    // Stands for the pause menu's own slowdown. Setting the scale back to 1 when the overlay ends
    // would start the game again behind the open menu.
    engine().set_time_scale(0.01);
    ads().ShowInterstitialAd(true);
    seconds(3);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 0.01);
    EXPECT_FALSE(ads().AdLoadingScreen->active_self()) << "the overlay ran its course";
}

TEST_F(Ads, WithNothingLoadedTheOverlayStillRunsItsCourse) {
    host->set_ad_fill(AdFill::NoFill);
    launch_with();
    settle();
    // Switched on by hand, so that the request cannot be turned away as disabled and the empty
    // networks are what is tested.
    ads().adSetting.EnableInterstitialNow();
    ads().ShowInterstitialAd(false);
    seconds(3);
    EXPECT_EQ(ads().progressText->text, "100 %");
    // The time scale must come back even though no ad was shown, or the game would stay at a
    // hundredth of its speed.
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 1.0);
}

TEST_F(Ads, InterstitialsAreIgnoredOfflineOrWhileDisabled) {
    launch_with();
    ads().ShowInterstitialAd(false);  // before the first physics step: not online yet
    EXPECT_FALSE(ads().AnyOtherAd);
    settle();
    // The device is online by now, so this switch is the only thing left to stop the second
    // request.
    ads().adSetting.canShowAds = false;
    ads().ShowInterstitialAd(false);
    EXPECT_FALSE(ads().AnyOtherAd);
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 1.0);
}

TEST_F(Ads, TheAppOpenAdWaitsUntilNoOtherAdWasAskedForLately) {
    launch_with();
    settle();
    ASSERT_TRUE(ads().IsAdAvailable);
    // Asked for as from a pause menu, which leaves the time scale at 1; the 3 s that follow are
    // then 3 s of game time, still inside the 5 s block.
    ads().ShowInterstitialAd(true);
    seconds(3);
    ads().ShowAppOpenAd();
    EXPECT_FALSE(ads().isShowingAd) << "within 5 s of game time";
    Input::get().press_back();
    frames(3);
    Input::get().end_frame();
    EXPECT_FALSE(ads().AnyOtherAd) << "the back key clears the block";
    ads().ShowAppOpenAd();
    frames(1);
    EXPECT_TRUE(ads().isShowingAd);
}

}  // namespace

namespace {

// ---- start-up and the connectivity watch ----

TEST_F(Ads, ConnectivityRegainedStartsUpAgainWithoutInitialisingTheSecondNetworkTwice) {
    launch_with();
    settle();
    // Counts over the network's whole request log, so the numbers are totals since launch: 2 below
    // means one more start than before the connection was lost.
    auto initialisations = [](const AdNetwork& net) {
        int n = 0;
        for (const AdRequest& r : net.requests()) n += r.kind == AdRequestKind::Initialize;
        return n;
    };
    ASSERT_TRUE(services().ads.second().is_initialized());
    EXPECT_EQ(initialisations(services().ads.first()), 1);
    EXPECT_EQ(services().ads.first().test_device_ids(), std::vector<std::string>{"SIMULATOR"});

    // Connectivity is dropped and then restored, as it is the change back to online that starts
    // the networks again.
    host->fake_device()->set_reachability(Reachability::NotReachable);
    frames(3);
    EXPECT_FALSE(ads().Internet);
    host->fake_device()->set_reachability(Reachability::ViaLocalArea);
    frames(3);
    EXPECT_TRUE(ads().Internet);
    EXPECT_EQ(initialisations(services().ads.first()), 2) << "the first network is asked again";
    EXPECT_EQ(initialisations(services().ads.second()), 1) << "the second only once";
    settle();
    // Everything asked for anew: the banners reset and requested, each full-screen kind loaded.
    EXPECT_TRUE(services().ads.first().is_banner_loaded(0));
    EXPECT_TRUE(ads().IsAdAvailable);
    EXPECT_TRUE(ads().rewardedInterstitialAd.exists);
}

struct AudienceCase {
    Families category;
    bool consent;
    // Compared as a whole map, so an entry too many fails as well: the None case must not send
    // "privacy.mode".
    std::map<std::string, std::string> metadata;
};

TEST_F(Ads, ConsentAndAudienceGoToTheSecondNetwork) {
    const AudienceCase cases[] = {
        {Families::Childrens, false, {{"gdpr.consent", "false"}, {"privacy.mode", "app"}}},
        {Families::Mix, true, {{"gdpr.consent", "true"}, {"privacy.mode", "mixed"}}},
        {Families::None, false, {{"gdpr.consent", "false"}, {"user.nonbehavioral", "true"}}},
    };
    for (const AudienceCase& c : cases) {
        launch_with();
        // Changed between the launch and settle(), because the values are handed over while the
        // second network starts during those frames.
        ads().adSetting.AppCategory = c.category;
        ads().adSetting.GDPRCompliance = c.consent;
        settle();
        EXPECT_EQ(services().ads.second().metadata(), c.metadata);
        // Each case needs a fresh start, or metadata sent for the previous audience could still be
        // there.
        host->quit();
    }
}

TEST_F(Ads, TheAppOpenAdLogsItsLifeAndLoadsAgainWhenDismissed) {
    launch_with();
    settle();
    ads().ShowAppOpenAd();
    frames(1);
    EXPECT_TRUE(ads().isShowingAd);
    EXPECT_TRUE(logged(LogLevel::Info, "Displayed app open ad"));
    EXPECT_TRUE(logged(LogLevel::Info, "Recorded ad impression"));
    EXPECT_TRUE(logged(LogLevel::Info, "Received paid event. (currency: USD, value: 8000"));
    // Lets the simulated ad run to its end, which closes it and sets off the next load.
    seconds(1.2);
    EXPECT_TRUE(logged(LogLevel::Info, "Closed app open ad"));
    EXPECT_FALSE(ads().isShowingAd);
    frames(2);
    EXPECT_TRUE(ads().Ad.exists) << "a new one is loaded";

    // A load with nothing to fill it says why.
    host->set_ad_fill(AdFill::NoFill);
    // Called directly, with the fill already off, so that the failure reason comes from this load.
    ads().LoadAppOpenAd();
    frames(2);
    EXPECT_TRUE(logged(LogLevel::Info, "Failed to load the ad. (reason: No fill)"));
}

TEST_F(Ads, BannersAreMadeInTheirTypesSizes) {
    // Caching is off, so each banner is made by its ShowBanner call. The first type is the odd
    // one: its settings entry keeps the 320 x 100 that was asked for, while the network makes it
    // as wide as the screen and 32 high.
    assets->write_text("settings/AdSetting.json", R"({"Eventkey": "HS", "CacheAllBanners": false, "Banner": [
        {"Banner_ID": "a", "SelectBannerType": "LARGE_BANNER_320X100"},
        {"Banner_ID": "b", "SelectBannerType": "ADAPTIVE_BANNER", "BannerPosition": "Bottom"},
        {"Banner_ID": "c", "SelectBannerType": "MEDIUM_RECTANGLE_300X250", "BannerPosition": "Center"}]})");
    launch_with();
    settle();
    for (int i = 0; i < 3; ++i) ads().ShowBanner(i);
    frames(1);
    const AdNetwork& net = services().ads.first();
    // All three are checked before their options are read, as banner() returns null for an index
    // that has no banner.
    ASSERT_TRUE(net.banner(0) && net.banner(1) && net.banner(2));
    EXPECT_EQ(ads().adSetting.Banner[0].adSize.height, 100) << "asked as 320 x 100";
    EXPECT_EQ(net.banner(0)->options.width, k_screen_width_dp) << "made with the smart size";
    EXPECT_EQ(net.banner(0)->options.height, 32);
    EXPECT_EQ(net.banner(1)->options.width, k_screen_width_dp) << "the adaptive one spans the screen";
    EXPECT_EQ(net.banner(2)->options.width, 300);
    EXPECT_EQ(net.banner(2)->options.height, 250);
    EXPECT_EQ(net.banner(2)->options.position, BannerPosition::Center);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(net.is_banner_shown(i)) << "on screen as soon as it arrives";
}

}  // namespace
