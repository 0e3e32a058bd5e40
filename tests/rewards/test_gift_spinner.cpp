// The gift wheel's push and its judging, on a small wheel built in code.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "rewards/GiftSpinner.h"
#include "rewards/SpinnerItem.h"
#include "rewards/SpinnerPointer.h"
#include "shell/saved_state.h"
#include "tests/rewards/rewards_fixture.h"

namespace hs::test {
namespace {

struct Wheel {
    GiftSpinner* spinner = nullptr;
    GameObject* wheel = nullptr;
    GameObject* pointer = nullptr;
};

// A wheel on a hinge with one segment at its rim; the pointer sits at the
// segment's start when `pointer_on_segment`, else a quarter turn away.
Wheel make_wheel(Scene& s, bool pointer_on_segment) {
    Wheel w;
    GameObject* screen = s.create_object("Spinner");
    w.spinner = screen->add_component<GiftSpinner>();
    w.spinner->RootObject = screen;
    w.spinner->RewardPopUpScreen = s.create_object("PopUp", screen);
    w.spinner->alertPanel = s.create_object("Alert", screen);
    w.spinner->RewardIcon = s.create_object("Icon", screen)->add_component<Image>();
    w.spinner->rewardAmountText = s.create_object("Amount", screen)->add_component<Text>();
    w.spinner->spinsText = s.create_object("Spins", screen)->add_component<Text>();
    w.spinner->spinBtn = s.create_object("SpinBtn", screen)->add_component<Button>();
    w.wheel = s.create_object("Wheel", screen);
    w.wheel->set_position({50, 0, 0});
    Rigidbody* rb = w.wheel->add_component<Rigidbody>();
    rb->angular_drag = 2;
    rb->mass = 0.2f;
    w.wheel->add_component<CircleCollider>()->radius = 1;
    w.wheel->add_component<HingeJoint>();
    w.spinner->Wheel = w.wheel;
    GameObject* seg = s.create_object("Segment", w.wheel);
    seg->set_tag("Item");
    seg->set_local_position({0, 0, 2});
    auto* box = seg->add_component<BoxCollider>();
    box->is_trigger = true;
    box->size = {0.6f, 1, 0.6f};
    seg->add_component<SpinnerItem>()->RewardAmount = 300;
    w.pointer = s.create_object("Pointer", screen);
    w.pointer->set_position(pointer_on_segment ? glm::vec3(50, 0, 2) : glm::vec3(52, 0, 0));
    auto* p = w.pointer->add_component<BoxCollider>();
    p->is_trigger = true;
    p->size = {0.1f, 1, 0.1f};
    w.pointer->add_component<SpinnerPointer>()->Spinner = w.spinner;
    return w;
}

class GiftSpinnerTest : public RewardsSceneTest {};

TEST_F(GiftSpinnerTest, EveryPushIsDrawnWithinTheBoundsWhicheverWayRoundTheyAre) {
    seed_random(12345);
    struct Case {
        float min, max;
    } cases[] = {{-800, -1000}, {-1000, -800}, {-900, -900}, {50, 60}};
    for (const Case& c : cases) {
        Wheel w;
        launch([&](Scene& s) { w = make_wheel(s, true); });
        saved::Spins.set(5000);
        w.spinner->game_object().set_active(false);
        w.spinner->game_object().set_active(true);  // reads the spins again
        frames(1);
        w.spinner->minTorque = c.min;
        w.spinner->maxTorque = c.max;
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        float least = hi, most = lo;
        for (int i = 0; i < 5000; ++i) {
            w.spinner->RotateWheel();
            const float t = w.spinner->torqueCalculated;
            ASSERT_GE(t, lo) << c.min << " .. " << c.max;
            ASSERT_LE(t, hi) << c.min << " .. " << c.max;
            least = std::min(least, t);
            most = std::max(most, t);
        }
        // Draws spread over the whole range, not a corner of it.
        EXPECT_LE(least - lo, (hi - lo) * 0.01f);
        EXPECT_LE(hi - most, (hi - lo) * 0.01f);
        EXPECT_EQ(w.spinner->SpinsLeft, 0);
    }
}

TEST_F(GiftSpinnerTest, AWheelThatStopsWithNoSegmentPastThePointerGivesNoPrize) {
    Wheel w;
    launch([&](Scene& s) { w = make_wheel(s, false); });
    frames(2);
    w.spinner->minTorque = w.spinner->maxTorque = -0.5f;  // a nudge, well short of the pointer
    w.spinner->RotateWheel();
    seconds(6);
    EXPECT_TRUE(debug_log().contains("Failed to Get Script SpinnerItem"));
    EXPECT_FALSE(w.spinner->RewardPopUpScreen->active_self());
    EXPECT_FALSE(w.spinner->isSpinned);
    EXPECT_TRUE(w.spinner->spinBtn->interactable);
}

// Leaving the screen stops the wheel with it; the push is judged when the
// screen is back, so the spin it cost is not lost.
TEST_F(GiftSpinnerTest, ASpinCutShortByLeavingTheScreenIsJudgedOnItsReturn) {
    Wheel w;
    launch([&](Scene& s) { w = make_wheel(s, true); });
    frames(2);
    ASSERT_TRUE(w.spinner->Item);  // the pointer starts on the segment
    w.spinner->RotateWheel();
    frames(5);
    EXPECT_FALSE(w.spinner->spinBtn->interactable);
    w.spinner->game_object().set_active(false);
    seconds(3);
    EXPECT_EQ(saved::Spins.get(), 0);
    w.spinner->game_object().set_active(true);
    frames(3);
    EXPECT_TRUE(w.spinner->RewardPopUpScreen->active_self());
    EXPECT_EQ(w.spinner->currentReward, 300);
    EXPECT_EQ(w.spinner->rewardAmountText->text, "300");
}

}  // namespace
}  // namespace hs::test
