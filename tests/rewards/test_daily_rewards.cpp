// The calendar screen where its scene can be wrong or unusual: lists of
// different lengths, a reward that is not coins.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/services.h"
#include "rewards/DailyRewadsInterface.h"
#include "shell/saved_state.h"
#include "tests/rewards/rewards_fixture.h"

namespace hs::test {
namespace {

// A calendar screen is built in code and handed back with its day buttons, so a test can read what
// the screen wrote on them. Each test sets the date, launches the scene, lets frames or seconds
// pass and then calls the screen's methods directly. Collecting only announces and holds a reward;
// closing the screens is what credits it. The pointers are borrowed from the running scene and
// must not be used after it is gone.
struct Calendar {
    DailyRewadsInterface* screen = nullptr;
    std::vector<RewardButton*> buttons;
};

// A calendar of `buttons` day buttons over `days` rewards named `name`.
Calendar make_calendar(Scene& s, int days, int buttons, const std::string& name = "Coins") {
    Calendar c;
    GameObject* root = s.create_object("Calendar");
    TimeManager* tm = root->add_component<TimeManager>();
    c.screen = root->add_component<DailyRewadsInterface>();
    c.screen->timeManager = tm;
    auto text = [&](GameObject* parent, const char* n) {
        // The placeholder text tells a label the screen never touched from one it filled in.
        Text* t = s.create_object(n, parent)->add_component<Text>();
        t->text = "as designed";
        return t;
    };
    c.screen->RewardsButtonsScreen = s.create_object("Buttons", root);
    // The day buttons start hidden, so finding them active later shows that the screen opened
    // them.
    c.screen->RewardsButtonsScreen->set_active(false);
    c.screen->RewardPopUpScreen = s.create_object("PopUp", root);
    c.screen->Coins2xButton = s.create_object("Coins2x", root);
    c.screen->CollectButton = s.create_object("Collect", root);
    text(c.screen->CollectButton.get(), "Label");
    c.screen->RewardPopText = text(root, "PopText");
    // Amounts rise by 10 a day, so day 1 is worth 10 and day 7 is worth 70. The rewards are
    // counted apart from the buttons to let the two lists differ.
    for (int k = 0; k < days; ++k)
        c.screen->DailyRewards.push_back({"Day " + std::to_string(k + 1), name, 10 * (k + 1), {}, {}, {}});
    for (int k = 0; k < buttons; ++k) {
        GameObject* b = s.create_object("Day" + std::to_string(k), c.screen->RewardsButtonsScreen.get());
        b->add_component<Image>();
        RewardButton* rb = b->add_component<RewardButton>();
        rb->DayText = text(b, "DayText");
        rb->Title = text(b, "Title");
        rb->AmountText = text(b, "Amount");
        // The same order is kept here and in the screen's own list, so buttons[0] is the first
        // day.
        c.buttons.push_back(rb);
        c.screen->DailyRewardsButton.emplace_back(rb);
    }
    return c;
}

class DailyRewardsTest : public RewardsSceneTest {};

TEST_F(DailyRewardsTest, ListsOfDifferentLengthsLeaveTheButtonsAsDesigned) {
    date(2024, 5, 17);
    Calendar c;
    // Seven rewards over six buttons: even the six that have a matching reward must stay unfilled.
    launch([&](Scene& s) { c = make_calendar(s, 7, 6); });
    frames(1);
    EXPECT_TRUE(debug_log().contains("List Size didn't match"));
    for (RewardButton* b : c.buttons) EXPECT_EQ(b->DayText->text, "as designed");
}

TEST_F(DailyRewardsTest, ARewardNamedOtherThanCoinsGoesToItsOwnKey) {
    date(2024, 5, 17);
    Calendar c;
    launch([&](Scene& s) { c = make_calendar(s, 7, 7, "Gems"); });
    seconds(1.1);
    EXPECT_TRUE(c.screen->RewardsButtonsScreen->active_self());
    EXPECT_EQ(c.buttons[0]->Title->text, "Gems");
    c.screen->CollectReward();
    EXPECT_EQ(c.screen->RewardPopText->text, "You Got 10 Gems !");
    c.screen->CloseScreens();
    // The reward's name is itself the preference key. The default of -1 tells a missing key from a
    // stored 0.
    EXPECT_EQ(prefs().get_int("Gems", -1), 10);
    EXPECT_EQ(saved::Coins.get(), 0);
}

// What was collected and never closed belongs to that visit: a later one
// (the screen shown again) credits only what it collects itself.
TEST_F(DailyRewardsTest, ShowingTheScreenAgainForgetsAnUnclosedCollect) {
    date(2024, 5, 17);
    Calendar c;
    launch([&](Scene& s) { c = make_calendar(s, 7, 7); });
    seconds(1.1);
    c.screen->CollectReward();
    // The 10 is held by the screen at this point and not yet credited.
    EXPECT_EQ(c.screen->reward, 10);
    // Hiding and showing starts a new visit with nothing collected, so the close below credits 0
    // coins and the day's reward can still be claimed.
    c.screen->game_object().set_active(false);
    c.screen->game_object().set_active(true);
    c.screen->CloseScreens();
    EXPECT_EQ(saved::Coins.get(), 0);
    EXPECT_TRUE(c.screen->timeManager->CheckRewardAvailability());
}

}  // namespace
}  // namespace hs::test
