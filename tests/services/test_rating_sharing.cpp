// Rating and sharing: the star panel over the family level's completed
// panel, the ad manager's rate and share operations, and the share button
// with its guard against a second share while one is being prepared.
#include <gmock/gmock.h>

#include "platform/services.h"
#include "services/AdsManager.h"
#include "services/RateUs_Panel.h"
#include "services/ShareGame.h"
#include "shell/saved_state.h"
#include "tests/services/stand_ins.h"
#include "tests/shell/game_fixture.h"

using namespace hs;
using namespace hs::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Opened when the store app is not installed, and again after a share where the device has no
// share sheet.
const std::string k_web_link = "https://play.google.com/store/apps/details?id=com.quillon.homesteps";
// The exact text that both the ad manager and the share button send. Its first line is the
// manager's shareText, line break included.
const std::string k_share =
    "Home Steps\nDownload the game on play store at \n https://play.google.com/store/apps/details?id=com.quillon.homesteps";

class Rating : public GameFixture {
protected:
    // Set in the constructor, so the hook is in place before a test body launches a scene.
    Rating() { register_extra = register_stand_ins; }

    // The controller's three panels, the rating panel with five stars on
    // the first of them (shown, as the completion screen opens it).
    void launch_panel() {
        launch([this](Scene& s) {
            auto* controller = s.create_object("Controller")->add_component<FamilyController>();
            GameObject* rate = m_rate = s.create_object("RateusPanel");
            // The rating panel is handed none of these three panels itself, so switching between
            // them goes through the controller.
            controller->RateusPanel = rate;
            controller->AlertPanel = m_alert = s.create_object("AlertPanel");
            controller->CompletedPanel = m_completed = s.create_object("CompletedPanel");
            m_alert->set_active(false);
            m_completed->set_active(false);
            auto* panel = rate->add_component<RateUs_Panel>();
            panel->whitestar = "stars/white.png";
            panel->yellowstar = "stars/yellow.png";
            panel->GameLink = "market://details?id=com.quillon.homesteps";
            for (int i = 0; i < 5; ++i) {
                // The order in starButtons carries the meaning: Star1 is index 0, and review(n)
                // turns the first n entries yellow.
                GameObject* star = s.create_object("Star" + std::to_string(i + 1), rate);
                star->add_component<Image>();
                panel->starButtons.push_back(star->add_component<Button>());
            }
            auto* submit = s.create_object("Submit", rate)->add_component<Button>();
            // Starts switched off; the first review switches it on.
            submit->interactable = false;
            panel->submitbtn = submit;
        });
        frames(1);
    }
    RateUs_Panel& panel() { return *m_rate->get_component<RateUs_Panel>(); }
    std::string stars() {
        std::string out;
        // The Image sits on the same object as the Button, so the sprite is reached through the
        // button's owner. Whatever is not yellow counts as w, one letter per star from left to
        // right.
        for (auto& b : panel().starButtons) out += b->owner()->get_component<Image>()->sprite == "stars/yellow.png" ? 'Y' : 'w';
        return out;
    }
    GameObject *m_rate = nullptr, *m_alert = nullptr, *m_completed = nullptr;
};

TEST_F(Rating, StarsFillUpToTheOnePressed) {
    launch_panel();
    EXPECT_FALSE(panel().submitbtn->interactable) << "until a star is pressed";
    // All rows run on one panel, so each starts from the stars the row before left. {5, 2} checks
    // that stars turn white again, 9 fills no more than the five there are, and 0 clears them all.
    const std::pair<std::vector<int>, const char*> cases[] = {
        {{3}, "YYYww"}, {{5, 2}, "YYwww"}, {{1}, "Ywwww"}, {{5}, "YYYYY"}, {{9}, "YYYYY"}, {{4, 0}, "wwwww"},
    };
    for (const auto& [presses, expected] : cases) {
        for (int n : presses) panel().review(n);
        EXPECT_EQ(stars(), expected) << "after review(" << presses.back() << ")";
        // The number is kept as pressed, not limited to the stars on the panel: after review(9) it
        // is 9 while five are yellow.
        EXPECT_EQ(panel().stars, presses.back());
        // Any press enables the button, even review(0), which leaves every star white.
        EXPECT_TRUE(panel().submitbtn->interactable);
    }
}

TEST_F(Rating, BelowFourStarsTheAlertShowsAndNoLinkOpens) {
    launch_panel();
    panel().review(3);
    panel().submit();
    EXPECT_TRUE(m_alert->active_self());
    EXPECT_FALSE(m_rate->active_self());
    EXPECT_EQ(saved::Reviewed.get(), 1);
    // The delay runs on game time, so it is stretched a hundredfold here. 0.55 s passes as 0.0055,
    // short of the 0.006 needed, and the further 0.1 s brings it to 0.0065.
    engine().set_time_scale(0.01);  // the completion screen's
    seconds(0.55);
    EXPECT_FALSE(m_completed->active_self()) << "0.006 s of game time is 0.6 s here";
    seconds(0.1);
    EXPECT_TRUE(m_completed->active_self());
    EXPECT_FALSE(m_alert->active_self()) << "the alert goes with the rating";
    EXPECT_THAT(services().device.opened_urls(), IsEmpty());
}

TEST_F(Rating, FourOrFiveStarsOpenTheStorePage) {
    launch_panel();
    panel().review(4);
    panel().submit();
    EXPECT_THAT(services().device.opened_urls(), ElementsAre("market://details?id=com.quillon.homesteps"));
    EXPECT_FALSE(m_alert->active_self());
    engine().set_time_scale(0.01);
    // This branch waits longer than the alert's: nothing has changed at 0.0085 s of game time, and
    // the completed panel is up by 0.0095 s.
    seconds(0.85);
    EXPECT_FALSE(m_completed->active_self());
    seconds(0.1);
    EXPECT_TRUE(m_completed->active_self());
    EXPECT_FALSE(m_rate->active_self());
}

TEST_F(Rating, CancelReturnsToTheCompletedPanelWithoutReviewing) {
    launch_panel();
    panel().Cancel();
    EXPECT_TRUE(m_completed->active_self());
    EXPECT_FALSE(m_rate->active_self());
    // Reading with a default of -1 tells a value that was never written from a stored 0, so Cancel
    // must not touch the key at all.
    EXPECT_EQ(services().prefs.get_int("Reviewed", -1), -1);
}

// ---- the ad manager's rate and share, and the share button ----

class Sharing : public GameFixture {
protected:
    void launch_share(bool with_button = true) {
        launch([with_button](Scene& s) {
            s.create_object("AdsManager")->add_component<AdsManager>();
            GameObject* share = s.create_object("ShareButton");
            if (with_button) share->add_component<Button>();
            share->add_component<ShareGame>();
        });
        frames(1);
        // Drops whatever start-up left in the device's records, so the tests see only their own
        // links and intents.
        services().device.clear_records();
    }
    // The texts of the text shares in the order they were sent; intents of other kinds are
    // skipped.
    std::vector<std::string> shared_texts() {
        std::vector<std::string> out;
        for (const IntentRecord& r : services().device.intents())
            if (r.kind == IntentKind::ShareText) out.push_back(r.text);
        return out;
    }
};

TEST_F(Sharing, RateUsPrefersTheStoreApp) {
    launch_share();
    AdsManager::Instance->RateUs();
    // Installed between the two calls. The second opens the market link, so the choice is made on
    // each call and not remembered from start-up.
    host->fake_device()->set_package_installed("com.android.vending");
    AdsManager::Instance->RateUs();
    EXPECT_THAT(services().device.opened_urls(),
                ElementsAre(k_web_link, "market://details?id=com.quillon.homesteps"));
}

TEST_F(Sharing, TheManagersShareSendsTheMessageAtTheEndOfTheFrame) {
    launch_share();
    AdsManager::Instance->Share();
    // The call only schedules the share. Nothing has been sent until a frame has run.
    EXPECT_THAT(shared_texts(), IsEmpty());
    frames(1);
    EXPECT_THAT(shared_texts(), ElementsAre(k_share));
    EXPECT_EQ(AdsManager::Instance->shareText, "Home Steps\n");
    // No share sheet here: the link opens instead.
    EXPECT_THAT(services().device.opened_urls(), ElementsAre(k_web_link));
}

TEST_F(Sharing, TwoPressesWithinAFrameShareOnce) {
    launch_share();
    ASSERT_TRUE(ShareGame::instance);
    auto* button = engine().find("ShareButton")->get_component<Button>();
    button->click();
    // The first press has set isProcessing and its share is still waiting for the end of the
    // frame, so this one must send nothing.
    ShareGame::instance->shareImage();  // the main menu's share button, the same frame
    EXPECT_TRUE(ShareGame::instance->isProcessing);
    frames(1);
    EXPECT_THAT(shared_texts(), ElementsAre(k_share));
    EXPECT_FALSE(ShareGame::instance->isProcessing);
    // Works only because the flag was cleared when the first share finished.
    button->click();
    frames(1);
    EXPECT_EQ(shared_texts().size(), 2u) << "a later press shares again";
    int starts = 0;
    for (const LogLine& l : debug_log().lines()) starts += l.text == "Coroutine start";
    // Two shares but three starts: the press that was turned away also logs its start, so the
    // guard acts after that line.
    EXPECT_EQ(starts, 3);
}

TEST_F(Sharing, HidingTheButtonMidShareLeavesItReady) {
    launch_share();
    ShareGame::instance->shareImage();
    // Hidden in the same frame, before the waiting share could send anything. That share is given
    // up, not postponed.
    engine().find("ShareButton")->set_active(false);
    frames(1);
    EXPECT_THAT(shared_texts(), IsEmpty());
    GameObject* button = nullptr;
    // The hidden button is looked up among the scene's roots, which list inactive objects as well.
    for (auto& r : engine().scenes().active_scene()->roots())
        if (r->name() == "ShareButton") button = r.get();
    ASSERT_NE(button, nullptr);
    button->set_active(true);
    // If isProcessing had stayed set when the first share was cut off, this press would be turned
    // away, and so would every later one.
    ShareGame::instance->shareImage();
    frames(1);
    // Exactly one text: the abandoned share does not resume when the button is shown again.
    EXPECT_THAT(shared_texts(), ElementsAre(k_share));
}

}  // namespace
