// The analytics service's start-up (a worker thread's check, events dropped
// until it has answered) and the update check against the remote
// configuration: the version compare as a table, then the screen it shows.
#include <gmock/gmock.h>

#include "platform/services.h"
#include "services/AppVersion.h"
#include "services/CustomAppUpdate.h"
#include "services/FireBaseHandler.h"
#include "tests/common/logged.h"
#include "tests/shell/game_fixture.h"

using namespace hs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using test::logged;

// ---- the version compare ----

struct VersionCase {
    const char* remote;
    const char* installed;
    // The exact result of remote->CompareTo(installed): 1 when the published version is newer, 0
    // when both are equal, -1 when it is older. The test compares with EXPECT_EQ, so another
    // positive or negative number would not do.
    int expected;
};

class VersionCompare : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCompare, ComparesPartByPart) {
    const VersionCase& c = GetParam();
    auto remote = AppVersion::Parse(c.remote);
    auto installed = AppVersion::Parse(c.installed);
    // Stops the case when either text did not parse, since the next lines dereference both
    // results.
    ASSERT_TRUE(remote && installed) << c.remote << " / " << c.installed;
    EXPECT_EQ(remote->CompareTo(*installed), c.expected) << c.remote << " against " << c.installed;
    // Swapping the sides must negate the result, so each row covers both directions: "1.6" against
    // "1.5" gives 1, and "1.5" against "1.6" must give -1.
    EXPECT_EQ(installed->CompareTo(*remote), -c.expected) << "the other way round";
}

INSTANTIATE_TEST_SUITE_P(Table, VersionCompare,
                         ::testing::Values(VersionCase{"1.5", "1.5", 0}, VersionCase{"1.6", "1.5", 1},
                                           VersionCase{"1.5.0", "1.5", 1}, VersionCase{"1.2", "1.2.0", -1},
                                           VersionCase{"1.2.0.0", "1.2.0", 1}, VersionCase{"1.10", "1.9", 1},
                                           VersionCase{"2.0", "1.99.99.99", 1}, VersionCase{"1.2.3.4", "1.2.3.4", 0},
                                           VersionCase{"01.2", "1.2", 0}, VersionCase{"0.1.0", "0.1", 1}));

TEST(VersionParse, RefusesAnythingButTwoToFourWholeNumbers) {
    // The texts break the format in different ways: too few or too many parts, an empty part, a
    // sign, a blank, a letter. 99999999999 is all digits but more than a 32-bit int can hold, so
    // it must be refused and not wrap round.
    for (const char* bad : {"", "1", "1.2.3.4.5", "1.-2", "1. 2", " 1.2", "a.b", "1..2", "1.2.", ".1.2", "+1.2",
                            "99999999999.1", "1.2b", "v1.2"})
        EXPECT_FALSE(AppVersion::Parse(bad)) << '"' << bad << '"';
    auto v = AppVersion::Parse("3.4.5");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->ToString(), "3.4.5");
    EXPECT_EQ(v->revision, -1);
}

// ---- the update screen ----

class Update : public test::GameFixture {
protected:
    // Version 1.5 is the installed side of every comparison in the Update tests, so changing it
    // here shifts all their expected results. The store address is the beginning of the link that
    // UpdateNow opens.
    void prepare_assets(DataFolder& dir) override {
        GameFixture::prepare_assets(dir);
        dir.write_text("settings/Store.json", R"({"version": "1.5", "storeWebAddress": "https://store.example/"})");
    }
    // Replaces the whole published configuration. The tests call it before launch_check, because
    // the check reads the values while it starts up.
    void publish(const std::string& json) { data->write_text("remote_config.json", json); }

    // The script with its screen: title, description, the postpone button.
    void launch_check(CustomAppUpdate::Platform platform = CustomAppUpdate::Platform::GooglePlay) {
        launch([this, platform](Scene& s) {
            GameObject* screen = m_screen = s.create_object("UpdateScreen");
            // Hidden from the start, so a visible screen afterwards can only be the work of the
            // check.
            screen->set_active(false);
            GameObject* later = m_later = s.create_object("Later", screen);
            auto* title = s.create_object("Title", screen)->add_component<Text>();
            auto* desc = s.create_object("Desc", screen)->add_component<Text>();
            // The check sits on an active object of its own, not on the hidden screen, and check()
            // finds it there by name.
            auto* u = s.create_object("AppUpdate")->add_component<CustomAppUpdate>();
            u->inAppUpdateScreen = screen;
            u->laterBtn = later;
            u->titleText = title;
            u->ShortDescText = desc;
            u->AppPlatform = platform;
        });
        frames(2);
    }
    // Both pointers are set inside the launch, so they are null before launch_check, and after a
    // relaunch they refer to the new scene's objects.
    GameObject& screen() { return *m_screen; }
    GameObject& later() { return *m_later; }
    CustomAppUpdate& check() { return *engine().find("AppUpdate")->get_component<CustomAppUpdate>(); }

private:
    GameObject* m_screen = nullptr;
    GameObject* m_later = nullptr;
};

TEST_F(Update, ANewerVersionShowsTheScreenWithoutPostponeWhenNotFlexible) {
    publish(R"({"AndroidUpdateVersion": "1.6", "AppTitle": "Home Steps", "ShortDesc": "New chores.", "IsFlexibleUpdate": false})");
    launch_check();
    EXPECT_TRUE(screen().active_self());
    EXPECT_EQ(screen().find_child("Title")->get_component<Text>()->text, "Update Home Steps");
    EXPECT_EQ(screen().find_child("Desc")->get_component<Text>()->text, "New chores.");
    // The postpone button is hidden by its own flag. It is a child of the screen, so showing the
    // screen would otherwise bring it up too.
    EXPECT_FALSE(later().active_self());
    EXPECT_TRUE(logged(LogLevel::Info, "Version Result : 1"));
    EXPECT_TRUE(logged(LogLevel::Info, "Update is Available with version : 1.6"));

    check().UpdateNow();
    EXPECT_FALSE(screen().active_self());
    // The link joins the address from Store.json, which already ends in a slash, with the store
    // path and the package id.
    EXPECT_THAT(services().device.opened_urls(),
                ElementsAre("https://store.example/store/apps/details?id=com.quillon.homesteps"));
}

TEST_F(Update, TheSameOrAnOlderOrNoVersionShowsNothing) {
    // 1.5 against the installed 1.5 gives 0, and 1.4.9 gives -1 because 4 is below 5 in the second
    // part. A missing key, a text that is no version and a key of the other store give no
    // comparison at all, and the screen stays hidden.
    struct Case {
        const char* published;
        const char* log;
    } cases[] = {
        {R"({"AndroidUpdateVersion": "1.5"})", "Version Result : 0"},
        {R"({"AndroidUpdateVersion": "1.4.9"})", "Version Result : -1"},
        {R"({"AppTitle": "no version key"})", "Version Result : no comparison"},
        {R"({"AndroidUpdateVersion": "soon"})", "Version Result : no comparison"},
        {R"({"IOSUpdateVersion": "9.0"})", "Version Result : no comparison"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.published);
        publish(c.published);
        launch_check();
        EXPECT_FALSE(screen().active_self());
        EXPECT_TRUE(logged(LogLevel::Info, c.log));
        // Ends the run so that the next case starts up again and reads its own published values.
        host->quit();
    }
}

TEST_F(Update, ABuildNumberMakesItNewerAndFlexibleOffersLater) {
    // The third part alone makes this newer: a written 0 against an absent part gives 1, although
    // both read as 1.5.
    publish(R"({"AndroidUpdateVersion": "1.5.0", "IsFlexibleUpdate": true})");
    launch_check();
    EXPECT_TRUE(screen().active_self());
    EXPECT_TRUE(later().active_self());
}

TEST_F(Update, TheOtherStoreReadsItsOwnKey) {
    // The Android value is older than the installed 1.5, so the screen can only appear if 2.0 was
    // the one compared.
    publish(R"({"AndroidUpdateVersion": "1.0", "IOSUpdateVersion": "2.0"})");
    launch_check(CustomAppUpdate::Platform::AppStore);
    EXPECT_TRUE(screen().active_self());
    EXPECT_EQ(check().appUpdateVersion, "2.0");
}

TEST_F(Update, OfflineThereIsNoFetchAndTheButtonDoesNothing) {
    publish(R"({"AndroidUpdateVersion": "1.6"})");
    host->fake_device()->set_reachability(Reachability::NotReachable);
    launch_check();
    EXPECT_FALSE(services().remote_config.fetch_completed()) << "no fetch at all";
    EXPECT_FALSE(screen().active_self());
    host->quit();

    host->fake_device()->set_reachability(Reachability::ViaLocalArea);
    launch_check();
    // Without a visible screen here, the later check that it stays would say nothing.
    ASSERT_TRUE(screen().active_self());
    // The connection goes after the screen is up, so UpdateNow has to look at reachability itself
    // when pressed.
    host->fake_device()->set_reachability(Reachability::NotReachable);
    check().UpdateNow();
    EXPECT_TRUE(screen().active_self()) << "the screen stays";
    EXPECT_THAT(services().device.opened_urls(), IsEmpty());
}

// ---- the analytics service ----

class Analytics : public test::GameFixture {
protected:
    void launch_service() {
        // The event key becomes the first part of each event name, as in
        // HS_MorningMode_Level_3_Complete.
        launch([](Scene& s) { s.create_object("Analytics")->add_component<FireBaseHandler>()->eventKey = "HS"; });
    }
    FireBaseHandler& service() { return *engine().find("Analytics")->get_component<FireBaseHandler>(); }
};

TEST_F(Analytics, EventsBeforeTheCheckHasAnsweredAreDropped) {
    launch_service();
    // The hold has to be in place before the first frame, which starts the check. Set later, the
    // worker could answer first and the early event would be sent.
    services().analytics.hold_dependency_check();
    frames(1);  // the check starts on its worker and waits there
    // This event is dropped, not queued: the list of sent events further down holds just the one
    // from after the answer.
    service().AnalyticsEvent("MainToModes");
    EXPECT_FALSE(service().firebaseInitialized);
    services().analytics.release_dependency_check();
    frames(1);
    EXPECT_TRUE(service().firebaseInitialized);
    EXPECT_EQ(service().dependencyStatus, DependencyStatus::Available);
    EXPECT_TRUE(FireBaseHandler::Instance);
    service().AnalyticsEvent("MorningMode", 3, "Complete");
    EXPECT_THAT(services().analytics.events(), ElementsAre("HS_MorningMode_Level_3_Complete"));
    EXPECT_TRUE(logged(LogLevel::Info, "Enabling data collection."));
    EXPECT_EQ(services().analytics.session_timeout(), std::chrono::minutes(30));
    // A person reads what was sent in the data folder, one JSON line each.
    EXPECT_THAT(data->read_text("analytics.jsonl").value_or(""),
                HasSubstr(R"("event":"HS_MorningMode_Level_3_Complete")"));
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(Analytics, AnUnavailablePlatformKeepsEventsOffForTheRun) {
    launch_service();
    // The answer is set before the first frame, so the check meets it when it starts.
    services().analytics.set_dependency_answer(DependencyStatus::UnavailableUpdaterequired);
    frames(3);
    EXPECT_TRUE(logged(LogLevel::Error, "Could not resolve all analytics dependencies: UnavailableUpdaterequired"));
    EXPECT_FALSE(service().firebaseInitialized);
    // Instance stays empty when the check fails, so code that goes through it has to test it
    // first.
    EXPECT_FALSE(FireBaseHandler::Instance);
    // A call on the component itself must also do nothing, since a scene can hold it without
    // Instance being set.
    service().AnalyticsEvent("MainToModes");
    EXPECT_THAT(services().analytics.events(), IsEmpty());
}

}  // namespace
