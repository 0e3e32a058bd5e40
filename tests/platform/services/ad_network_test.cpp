/*
 * Checks how two ad networks answer loads, shows and banners while the test controls time and
 * connectivity. Answers to calls such as load and show reach the listeners when
 * ads.update(seconds) runs, and those seconds also age the ad on screen. A test therefore makes
 * its calls, runs update, and compares the lines its listeners recorded. Tests that need working
 * networks call start_both first, since loading on an uninitialized network fails.
 */
#include "platform/services/ad_network.h"

#include "platform/log.h"
#include "platform/services/device.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace hs {
namespace {

// Records what each listener hears as "network format kind[: message]";
// the impression and paid reports that follow each opening are left out
// (one test looks at them).
class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { debug_log().clear(); }

    // The returned listener holds a pointer to this fixture, so it may run only while the fixture
    // is alive. Passing true lets the Impression and Paid events through as well.
    AdListener recorder(bool with_earnings = false) {
        return [this, with_earnings](const AdEvent& e) {
            if (!with_earnings && (e.kind == AdEventKind::Impression || e.kind == AdEventKind::Paid)) return;
            // A banner arrival reads "first banner banner loaded": the first "banner" is the
            // format's text, the second belongs to the kind's text "banner loaded".
            std::string line = e.network + " " + std::string(to_string(e.format)) + " " + std::string(to_string(e.kind));
            if (!e.message.empty()) line += ": " + e.message;
            heard.push_back(line);
        };
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }

    // Initialization is answered in update too, so a zero step delivers both answers. A failed
    // ASSERT here returns from this helper only, not from the test that called it.
    void start_both() {
        ads.first().initialize(recorder());
        ads.second().initialize(recorder(), "game-id", AdTestMode::On);
        ads.update(0);
        ASSERT_EQ(take(), (std::vector<std::string>{"first interstitial initialized", "second interstitial initialized"}));
    }

    // ads is given this object's address, so device has to be declared first: members are
    // destroyed in reverse order, and the device then outlives ads.
    FakeDevice device{LocalDateTime{{2026, 5, 17}, 12, 0, 0}};
    AdNetworks ads{&device};
    std::vector<std::string> heard;
};

using Lines = std::vector<std::string>;

// Follows one rewarded ad through its life: the next update answers the load, show claims the
// screen at once, and the ad stays up until the steps add up to one second. The step that delivers
// the opening counts too: 0.5 + 0.49 = 0.99 leaves it up, and a further 0.01 closes it.
TEST_F(AdNetworkTest, RewardedAdLoadsShowsForOneRealSecondThenRewardsAndCloses) {
    start_both();
    AdNetwork& net = ads.first();
    net.load(AdFormat::Rewarded, "unit-r", recorder());
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(net.is_loaded(AdFormat::Rewarded, "unit-r"));
    ads.update(0);
    EXPECT_EQ(take(), Lines{"first rewarded loaded"});
    EXPECT_TRUE(net.is_loaded(AdFormat::Rewarded, "unit-r"));

    net.show(AdFormat::Rewarded, "unit-r", recorder());
    EXPECT_TRUE(ads.overlay_active());
    EXPECT_FALSE(net.is_loaded(AdFormat::Rewarded, "unit-r"));  // used up
    EXPECT_TRUE(take().empty());
    ads.update(0.5);
    EXPECT_EQ(take(), Lines{"first rewarded opened"});
    ASSERT_TRUE(ads.overlay().has_value());
    EXPECT_EQ(ads.overlay()->network, "first");
    EXPECT_EQ(ads.overlay()->format, AdFormat::Rewarded);
    EXPECT_EQ(ads.overlay()->unit_id, "unit-r");

    ads.update(0.49);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(ads.overlay_active());
    ads.update(0.01);
    EXPECT_EQ(take(), (Lines{"first rewarded rewarded", "first rewarded closed"}));
    EXPECT_FALSE(ads.overlay_active());
    EXPECT_FALSE(ads.overlay().has_value());
}

TEST_F(AdNetworkTest, AnOpenedAdReportsItsImpressionAndWhatItEarned) {
    start_both();
    AdNetwork& net = ads.first();
    net.load(AdFormat::AppOpen, "unit-o", recorder());
    ads.update(0);
    take();
    AdValue earned;
    // Keeps the amount and then passes the event on to a recorder, so one listener checks both the
    // value and the order of events.
    net.show(AdFormat::AppOpen, "unit-o", [&](const AdEvent& e) {
        if (e.kind == AdEventKind::Paid) earned = e.paid;
        recorder(true)(e);
    });
    ads.update(0);
    EXPECT_EQ(take(), (Lines{"first app open opened", "first app open impression", "first app open paid"}));
    EXPECT_EQ(earned.currency, "USD");
    EXPECT_GT(earned.micros, 0);

    net.set_request_configuration({"SIMULATOR"});
    EXPECT_EQ(net.test_device_ids(), std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(net.requests().back().kind, AdRequestKind::SetRequestConfiguration);
    EXPECT_EQ(net.requests().back().detail, "SIMULATOR");
}

// Ten steps of 0.1 have to close the ad although, added as doubles, they come to
// 0.9999999999999999, just short of 1. Nine steps must leave it open.
TEST_F(AdNetworkTest, ShowingTimeIsRealTimeInSmallSteps) {
    start_both();
    ads.first().load(AdFormat::Interstitial, "unit-i", recorder());
    ads.update(0);
    ads.first().show(AdFormat::Interstitial, "unit-i", recorder());
    take();
    for (int i = 0; i < 9; ++i) ads.update(0.1);
    EXPECT_TRUE(ads.overlay_active());
    ads.update(std::numeric_limits<double>::quiet_NaN());  // a broken step adds nothing
    // If this second were subtracted, the ad's age would fall from 0.9 to about -0.1 and the final
    // step could not close it.
    ads.update(-1.0);
    EXPECT_TRUE(ads.overlay_active());
    ads.update(0.1);
    EXPECT_FALSE(ads.overlay_active());
    // An interstitial has no reward.
    EXPECT_EQ(take(), (Lines{"first interstitial opened", "first interstitial closed"}));
}

TEST_F(AdNetworkTest, EveryFormatOfEachNetworkLoadsAndShows) {
    start_both();
    struct Case {
        AdNetwork* net;
        AdFormat format;
        bool rewards;
    };
    const std::vector<Case> cases = {
        {&ads.first(), AdFormat::Interstitial, false},   {&ads.first(), AdFormat::Rewarded, true},
        {&ads.first(), AdFormat::RewardedInterstitial, true}, {&ads.first(), AdFormat::AppOpen, false},
        {&ads.second(), AdFormat::Interstitial, false},  {&ads.second(), AdFormat::Rewarded, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.net->name()) + " " + std::string(to_string(c.format)));
        c.net->load(c.format, "u", recorder());
        ads.update(0);
        c.net->show(c.format, "u", recorder());
        // A single full-second step both opens and closes the ad, so one update delivers the whole
        // showing in order.
        ads.update(1.0);
        const std::string prefix = c.net->name() + " " + std::string(to_string(c.format)) + " ";
        Lines expected = {prefix + "loaded", prefix + "opened"};
        if (c.rewards) expected.push_back(prefix + "rewarded");
        expected.push_back(prefix + "closed");
        EXPECT_EQ(take(), expected);
    }
}

// Without fill the two networks differ: first still initializes and fails each load with "No
// fill", while second stays pending without telling its listener, so a load on it fails as not
// initialized.
TEST_F(AdNetworkTest, NoFillNeverLoadsAndTheSecondNetworkNeverStarts) {
    ads.set_fill(AdFill::NoFill);
    ads.first().initialize(recorder());
    ads.second().initialize(recorder());
    ads.update(0);
    EXPECT_EQ(take(), Lines{"first interstitial initialized"});

    ads.first().load(AdFormat::Interstitial, "unit-i", recorder());
    ads.first().load_banner(0, {"unit-b", 320, 50, BannerPosition::Bottom}, recorder());
    ads.second().load(AdFormat::Rewarded, "placement-r", recorder());
    for (int i = 0; i < 300; ++i) ads.update(0.1);  // half a minute of frames
    EXPECT_EQ(take(), (Lines{"first interstitial failed to load: No fill", "first banner banner failed to load: No fill",
                             "second rewarded failed to load: Network not initialized"}));
    EXPECT_FALSE(ads.first().is_loaded(AdFormat::Interstitial, "unit-i"));
    EXPECT_FALSE(ads.first().is_banner_loaded(0));
    EXPECT_FALSE(ads.second().is_initialized());
    EXPECT_TRUE(ads.second().initialization_pending());
}

// The fill follows the device's reachability when asked: losing the connection gives Offline
// without a set_fill call, and a carrier connection brings Fill back with no update in between.
// Offline, first initializes but cannot load, whereas second fails its initialization.
TEST_F(AdNetworkTest, NoNetworkOnTheDeviceMeansOffline) {
    device.set_reachability(Reachability::NotReachable);
    EXPECT_EQ(ads.effective_fill(), AdFill::Offline);
    ads.first().initialize(recorder());
    ads.second().initialize(recorder());
    ads.update(0);
    EXPECT_EQ(take(), (Lines{"first interstitial initialized", "second interstitial initialization failed: Network error"}));
    ads.first().load(AdFormat::Rewarded, "unit-r", recorder());
    ads.update(0);
    EXPECT_EQ(take(), Lines{"first rewarded failed to load: Network error"});

    device.set_reachability(Reachability::ViaCarrier);
    EXPECT_EQ(ads.effective_fill(), AdFill::Fill);
}

// The reason for a failed show reaches the show listener in the next update. A format the network
// does not offer gets its own message rather than "Ad not loaded".
TEST_F(AdNetworkTest, ShowWithoutALoadedAdFails) {
    start_both();
    ads.first().show(AdFormat::Interstitial, "never-loaded", recorder());
    ads.second().show(AdFormat::AppOpen, "x", recorder());  // not a format it offers
    ads.update(0);
    EXPECT_EQ(take(), (Lines{"first interstitial failed to show: Ad not loaded",
                             "second app open failed to show: Format app open is not offered by second"}));
    EXPECT_FALSE(ads.overlay_active());

    // A loaded ad is shown once; the second show fails.
    ads.first().load(AdFormat::Interstitial, "u", recorder());
    ads.update(0);
    ads.first().show(AdFormat::Interstitial, "u", recorder());
    ads.update(1.0);
    ads.first().show(AdFormat::Interstitial, "u", recorder());
    ads.update(0);
    // By now the list holds loaded, opened, closed and the failure, so only the last line is
    // compared.
    EXPECT_EQ(take().back(), "first interstitial failed to show: Ad not loaded");
}

TEST_F(AdNetworkTest, LoadBeforeInitialisingFails) {
    ads.first().load(AdFormat::Interstitial, "u", recorder());
    ads.update(0);
    EXPECT_EQ(take(), Lines{"first interstitial failed to load: Network not initialized"});
}

// The show call itself takes the screen, before the opened event is delivered. That is why a
// second show made before any update is refused, and why overlay() already names the network.
TEST_F(AdNetworkTest, OneFullScreenAdAtATimeAndOverlaySpansBothNetworks) {
    start_both();
    ads.second().load(AdFormat::Interstitial, "a", recorder());
    ads.second().load(AdFormat::Rewarded, "b", recorder());
    ads.update(0);
    ads.second().show(AdFormat::Interstitial, "a", recorder());
    ads.second().show(AdFormat::Rewarded, "b", recorder());
    EXPECT_TRUE(ads.overlay_active());
    EXPECT_EQ(ads.overlay()->network, "second");
    ads.update(0);
    EXPECT_EQ(take(), (Lines{"second interstitial loaded", "second rewarded loaded", "second interstitial opened",
                             "second rewarded failed to show: Another ad is on screen"}));
    EXPECT_TRUE(ads.second().is_loaded(AdFormat::Rewarded, "b"));  // a refused show does not use it up
}

// A listener may call load while update is delivering events, but the new answer waits for the
// following update. If one update also handled what its listeners set going, a listener that keeps
// asking could hold it in a loop.
TEST_F(AdNetworkTest, ListenersRunOnlyInUpdateAndAReloadWaitsForTheNextOne) {
    start_both();
    AdNetwork& net = ads.first();
    // The game's habit: request a new ad as soon as one closes.
    AdListener on_show = [&](const AdEvent& e) {
        recorder()(e);
        if (e.kind == AdEventKind::Closed) net.load(AdFormat::Interstitial, "u", recorder());
    };
    net.load(AdFormat::Interstitial, "u", recorder());
    ads.update(0);
    net.show(AdFormat::Interstitial, "u", on_show);
    ads.update(1.0);
    EXPECT_EQ(take(), (Lines{"first interstitial loaded", "first interstitial opened", "first interstitial closed"}));
    EXPECT_FALSE(net.is_loaded(AdFormat::Interstitial, "u"));
    ads.update(0);
    EXPECT_EQ(take(), Lines{"first interstitial loaded"});
    EXPECT_TRUE(net.is_loaded(AdFormat::Interstitial, "u"));
}

// post may be called from a worker thread, even on a network that is not initialized; the
// listeners then run inside update, in posting order.
TEST_F(AdNetworkTest, EventsPostedFromAnotherThreadWaitForUpdate) {
    AdNetwork& net = ads.second();
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            AdEvent e;
            e.kind = AdEventKind::Loaded;
            e.network = "second";
            e.unit_id = std::to_string(i);
            net.post(e, [this](const AdEvent& ev) { heard.push_back(ev.unit_id); });
        }
    });
    // Joining first means heard is read after the worker has finished, so the emptiness check
    // shows that post itself calls no listener.
    worker.join();
    EXPECT_TRUE(heard.empty());
    ads.update(0);
    ASSERT_EQ(heard.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(heard[static_cast<std::size_t>(i)], std::to_string(i));
}

// Covers destroy at two moments: before the load is answered, when the listener must hear nothing,
// and after the ad has arrived.
TEST_F(AdNetworkTest, DestroyDropsTheAdAndAnAnswerStillOnItsWay) {
    start_both();
    ads.first().load(AdFormat::Interstitial, "u", recorder());
    ads.first().destroy(AdFormat::Interstitial, "u");
    ads.update(0);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(ads.first().is_loaded(AdFormat::Interstitial, "u"));

    ads.first().load(AdFormat::Interstitial, "u", recorder());
    ads.update(0);
    ads.first().destroy(AdFormat::Interstitial, "u");
    EXPECT_FALSE(ads.first().is_loaded(AdFormat::Interstitial, "u"));
}

// Banners live in slots picked by index, and gaps are allowed: 0 and 2 are used here, 1 is not.
// Hiding keeps the banner loaded for a later show_banner; destroying empties that slot alone, and
// show_banner on it returns false.
TEST_F(AdNetworkTest, BannersShowThemselvesOnArrivalAndSwitchByIndex) {
    start_both();
    AdNetwork& net = ads.first();
    net.load_banner(0, {"unit-small", 320, 50, BannerPosition::Bottom}, recorder());
    net.load_banner(2, {"unit-big", 300, 250, BannerPosition::Center}, recorder());
    EXPECT_FALSE(net.show_banner(0));  // nothing has arrived yet
    ads.update(0);
    EXPECT_EQ(take(), (Lines{"first banner banner loaded", "first banner banner loaded"}));
    EXPECT_TRUE(net.is_banner_shown(0));
    EXPECT_TRUE(net.is_banner_shown(2));
    ASSERT_NE(net.banner(2), nullptr);
    EXPECT_EQ(net.banner(2)->options.height, 250);
    EXPECT_EQ(net.banner(2)->options.position, BannerPosition::Center);
    EXPECT_FALSE(ads.overlay_active());  // banners never block input

    net.hide_banner(2);
    EXPECT_FALSE(net.is_banner_shown(2));
    EXPECT_TRUE(net.is_banner_loaded(2));
    EXPECT_TRUE(net.show_banner(2));
    EXPECT_TRUE(net.is_banner_shown(2));
    net.destroy_banner(2);
    EXPECT_FALSE(net.is_banner_loaded(2));
    EXPECT_FALSE(net.show_banner(2));
    EXPECT_TRUE(net.is_banner_shown(0));

    ads.second().load_banner(0, {"x", 320, 50, BannerPosition::Top}, recorder());
    ads.update(0);
    EXPECT_EQ(take(), Lines{"second banner banner failed to load: Banners are not offered by second"});
}

// Metadata is stored under category and key joined by a dot, so ("gdpr", "consent") is read back
// as "gdpr.consent". Requests are logged at the call, refused ones included.
TEST_F(AdNetworkTest, MetadataOnlyOnTheSecondNetworkAndRequestsAreLogged) {
    EXPECT_TRUE(ads.second().set_metadata("gdpr", "consent", "true"));
    EXPECT_TRUE(ads.second().set_metadata("privacy", "mode", "mixed"));
    EXPECT_EQ(ads.second().metadata().at("gdpr.consent"), "true");
    EXPECT_EQ(ads.second().metadata().at("privacy.mode"), "mixed");
    EXPECT_FALSE(ads.first().set_metadata("consent", "true"));
    EXPECT_TRUE(debug_log().contains("ad network first takes no metadata"));

    start_both();
    ads.first().load(AdFormat::AppOpen, "unit-open", recorder());
    ads.update(0);
    ads.first().show(AdFormat::AppOpen, "unit-open", recorder());
    const auto& log = ads.first().requests();
    ASSERT_EQ(log.size(), 4u);  // set_metadata (refused), initialize, load, show
    EXPECT_EQ(log[0].kind, AdRequestKind::SetMetadata);
    EXPECT_EQ(log[2].kind, AdRequestKind::Load);
    EXPECT_EQ(log[2].format, AdFormat::AppOpen);
    EXPECT_EQ(log[2].unit_id, "unit-open");
    EXPECT_EQ(log[3].kind, AdRequestKind::Show);
    // Two set_metadata calls come before start_both, which puts Initialize at index 2. Its unit_id
    // carries the game id, and AdTestMode::On shows up as the detail "test".
    EXPECT_EQ(ads.second().requests()[2].kind, AdRequestKind::Initialize);
    EXPECT_EQ(ads.second().requests()[2].unit_id, "game-id");
    EXPECT_EQ(ads.second().requests()[2].detail, "test");
}

}  // namespace
}  // namespace hs
