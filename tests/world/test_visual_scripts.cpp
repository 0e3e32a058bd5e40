// The small visual and timing scripts on scenes built in code: when each
// acts, how often, and when it stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/kits/follow_camera.h"
#include "platform/media.h"
#include "platform/physics/ground_plane.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/AnimationOnStart.h"
#include "world/AutoActivateWithDelay.h"
#include "world/AutoRotate.h"
#include "world/FillImage.h"
#include "world/PlayerCamRotation.h"
#include "world/Rotate.h"
#include "world/SpritesImageAnimation.h"
#include "world/TyreBlastAnim.h"
#include "world/WaterSplashing.h"
#include "world/WrongWayAlert.h"

using namespace hs;

namespace {

// Base of the whole suite: a test launches a small scene, steps it by frames or by seconds, then
// looks at what the script under test did to its objects. Objects made in code are held by plain
// pointers, so a test must not touch one after its script has removed it.
class VisualScriptsTest : public test::WorldTest {
protected:
    // The input state is reached through one shared instance, so an axis set by a test would still
    // be set for the next one. It is cleared before the base class takes the world down.
    void TearDown() override {
        Input::get().reset();
        test::WorldTest::TearDown();
    }
    // Launches a scene of one object `Thing` (hidden when asked) that fn fills.
    GameObject* launch_thing(std::function<void(Scene&, GameObject&)> fn, bool shown = true) {
        // `fn` runs after `thing` is set and after it is shown or hidden, so with `shown` false
        // its components are added to an object that is already hidden. The return below relies on
        // launch() having run this function by then.
        launch([&, fn, shown](Scene& s) {
            thing = s.create_object("Thing");
            thing->set_active(shown);
            fn(s, *thing);
        });
        return thing;
    }
    GameObject* thing = nullptr;
};

TEST_F(VisualScriptsTest, WaterSplashFlickersTenTimesASecondAndIsGoneAfterFourSeconds) {
    SpriteRenderer* sprite = nullptr;
    launch_thing([&](Scene&, GameObject& o) {
        sprite = o.add_component<SpriteRenderer>();
        o.add_component<WaterSplashing>();
    }, false);
    // This half second must not count towards the splash's life: if it did, the splash would be
    // 4.4 s old at the check that it is still there.
    frames(30);  // hidden: nothing runs
    thing->set_active(true);
    // A Ref tests false once its object is gone, which the plain `thing` pointer cannot tell, so
    // the last two checks go through it.
    Ref<GameObject> splash = thing;
    int flips = 0;
    bool last = sprite->flip_x;
    for (int f = 0; f < 60; ++f) {  // one second
        frames(1);
        // The comma keeps both steps under the one `if`: each change is counted, then becomes the
        // state to compare with. Ten changes in 60 frames make one every six frames.
        if (sprite->flip_x != last) ++flips, last = sprite->flip_x;
    }
    EXPECT_EQ(flips, 10);
    // With the second already counted this comes to 3.9 s since it was shown, and the next step to
    // 4.05 s, so the end is pinned between the two.
    seconds(2.9);
    EXPECT_TRUE(splash);
    seconds(0.15);
    EXPECT_FALSE(splash) << "still there after four seconds";
    EXPECT_EQ(errors(), "");
}

// The times are counted from the frame the burst is shown: the door is still shut at 6.4 s, open
// at 6.6 s, and by 8.1 s it is shut again and the player has control. Everything to be handed back
// starts hidden or disabled, so each check can only pass through a change.
TEST_F(VisualScriptsTest, TyreBurstHandsThePlayerBackEightSecondsLater) {
    Animator* door = nullptr;
    GameObject *player = nullptr, *camera = nullptr, *panel = nullptr, *dummy_cam = nullptr;
    Canvas* controls = nullptr;
    GameObject* burst = nullptr;
    launch_thing([&](Scene& s, GameObject&) {
        // Picks the start place, counted from zero: level 1 takes the second of the two made
        // below, the one at x = 10.
        saved::LevelSelectionHandler::Level_No = 1;
        auto* gc = s.create_object("GameController")->add_component<Game_Controller>();
        GameObject* car = s.create_object("DummyCar");
        s.create_object("Body", car);
        door = s.create_object("Door", car)->add_component<Animator>();
        gc->DummyCar = car;
        player = s.create_object("Mother");
        player->set_active(false);
        gc->Player = player;
        camera = s.create_object("PlayerCamera");
        camera->set_active(false);
        gc->PlayerCamera = camera;
        panel = s.create_object("EmptyPanel");
        panel->set_active(false);
        gc->EmptyPanel = panel;
        controls = s.create_object("Controls")->add_component<Canvas>();
        controls->set_enabled(false);
        gc->PlayerCanvas = controls;
        for (int i = 0; i < 2; ++i) {
            GameObject* m = s.create_object("Start" + std::to_string(i));
            m->set_position({float(i) * 10, 0, 3});
            m->set_rotation(y_rotation(90));
            gc->Player_Positions.push_back(m);
        }
        // Unlike the car, this camera is put in no field of the controller; the scene offers its
        // name alone to find it by.
        dummy_cam = s.create_object("DummyCamera");
        burst = s.create_object("TyreBurst");
        // Hidden before the script is added, so that its timing starts when the test shows it and
        // not at launch.
        burst->set_active(false);
        burst->add_component<TyreBlastAnim>();
    });
    frames(1);
    burst->set_active(true);
    seconds(6.4);
    EXPECT_FALSE(door->get_bool("LeftDoorOpen"));
    seconds(0.2);
    EXPECT_TRUE(door->get_bool("LeftDoorOpen"));
    EXPECT_FALSE(player->active_self());
    seconds(1.5);
    EXPECT_FALSE(door->get_bool("LeftDoorOpen"));
    EXPECT_TRUE(player->active_self());
    EXPECT_TRUE(camera->active_self());
    EXPECT_TRUE(panel->active_self());
    EXPECT_TRUE(controls->enabled());
    EXPECT_FALSE(dummy_cam->active_self());
    EXPECT_EQ(player->position(), glm::vec3(10, 0, 3));
    EXPECT_NEAR(y_heading(player->rotation()), 90.0f, 1e-3f);
    EXPECT_EQ(errors(), "");
}

// The text starts out shown and is looked at after 0.5, 1.0, 1.5 and 2.0 s. A false first means
// the script hides it before it ever shows it.
TEST_F(VisualScriptsTest, WrongWayWarningBlinksHalfASecondEachStartingWithAHide) {
    GameObject* text = nullptr;
    launch_thing([&](Scene& s, GameObject& o) {
        text = s.create_object("WRONG WAY");
        o.add_component<WrongWayAlert>()->AlertText = text;
    });
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        seconds(0.5);
        seen.push_back(text->active_self());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

// One direction of the script: what it is told to do, and whether its target is shown before and
// after. The two flags must differ, or the checks could not tell acting from doing nothing.
struct DelayCase {
    AutoActivateWithDelay::Type type;
    bool shown_at_start, shown_after;
};
class AutoActivateTest : public VisualScriptsTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(AutoActivateTest, ActsOnceAfterItsDelay) {
    GameObject* target = nullptr;
    launch_thing([&](Scene& s, GameObject& o) {
        target = s.create_object("Target");
        target->set_active(GetParam().shown_at_start);
        auto* a = o.add_component<AutoActivateWithDelay>();
        a->ActionType = GetParam().type;
        a->Delay = 2;
        a->_Object = target;
    });
    // The delay is 2 s, so the looks at 1.95 s and 2.05 s stand on either side of it.
    seconds(1.95);
    EXPECT_EQ(target->active_self(), GetParam().shown_at_start);
    seconds(0.1);
    EXPECT_EQ(target->active_self(), GetParam().shown_after);
    // Put back as it was, so a second action would show. The 3 s that follow are longer than the
    // delay, so a script repeating every 2 s would be caught at 4 s.
    target->set_active(GetParam().shown_at_start);
    seconds(3);
    EXPECT_EQ(target->active_self(), GetParam().shown_at_start) << "acted twice";
}

INSTANTIATE_TEST_SUITE_P(Both, AutoActivateTest,
                         ::testing::Values(DelayCase{AutoActivateWithDelay::Type::Activate, false, true},
                                           DelayCase{AutoActivateWithDelay::Type::DeActivate, true, false}));

// A fan laid on its side: turning about its own up axis and about the
// scene's up axis are different turns; both go by real time, step by step.
TEST_F(VisualScriptsTest, AutoRotateTurnsAboutItsOwnOrTheScenesAxes) {
    AutoRotate *own = nullptr, *scene = nullptr;
    GameObject* other = nullptr;
    launch_thing([&](Scene& s, GameObject& o) {
        o.set_euler_angles({90, 0, 0});
        own = o.add_component<AutoRotate>();
        // `_RotSpace` is left alone here, so this half also fixes the default: turning about the
        // object's own axes.
        own->Axis = {0, 1, 0};
        own->speed = 30;
        other = s.create_object("Other");
        other->set_euler_angles({90, 0, 0});
        scene = other->add_component<AutoRotate>();
        scene->_RotSpace = AutoRotate::RotationalSpace::World;
        scene->Axis = {0, 1, 0};
        scene->speed = 30;
    });
    const glm::vec3 own_up_before = thing->up();
    frames(60);  // 50 physics steps, each by one frame of real time
    // One second holds 50 physics steps, each turning by 30 degrees a second times a 1/60 s frame:
    // 25 degrees, not 30.
    const float turned = 50 * 30.0f / 60;
    // Its own up axis is the axis of the turn: it stays where it was.
    EXPECT_NEAR(glm::distance(thing->up(), own_up_before), 0.0f, 1e-4f);
    // Pitched by 90 degrees, the object starts with its forward straight down, so the angle from
    // down is the turn made. The clamp is needed because rounding can take the dot product just
    // past 1, where acos gives NaN.
    EXPECT_NEAR(glm::degrees(std::acos(glm::clamp(glm::dot(thing->forward(), glm::vec3(0, -1, 0)), -1.0f, 1.0f))),
                turned, 0.1f);
    // About the scene's up: its forward (pointing down) stays down.
    EXPECT_NEAR(glm::distance(other->forward(), glm::vec3(0, -1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(y_heading(other->rotation()), turned, 0.1f);
}

TEST_F(VisualScriptsTest, RotateTurnsTheSameAmountEveryFrameWhateverItsLength) {
    launch_thing([&](Scene&, GameObject& o) {
        auto* r = o.add_component<Rotate>();
        r->Direct = {0, 1, 0};
        r->speed = 3;
    });
    // Twenty frames of 3 degrees make 60. Turning by elapsed time would make each of the last ten
    // frames, four times as long, turn four times as far.
    frames(10, 1.0 / 60);
    frames(10, 1.0 / 15);
    EXPECT_NEAR(y_heading(thing->rotation()), 60.0f, 1e-3f);
}

TEST_F(VisualScriptsTest, FlipBookShowsTenPicturesASecondByTheGameClock) {
    SpriteRenderer* drawer = nullptr;
    launch_thing([&](Scene&, GameObject& o) {
        drawer = o.add_component<SpriteRenderer>();
        auto* f = o.add_component<SpritesImageAnimation>();
        f->AnimatedImage = {"fan0.png", "fan1.png", "fan2.png", "fan3.png"};
        f->animimg = drawer;
    });
    // The clock at 1.25 s shows picture 12 mod 4, at 1.35 s 13 mod 4.
    frames(75);
    EXPECT_EQ(drawer->sprite, "fan0.png");
    frames(6);
    EXPECT_EQ(drawer->sprite, "fan1.png");
}

TEST_F(VisualScriptsTest, AnimationOnStartPlaysEachTimeItsObjectIsShown) {
    Animator* anim = nullptr;
    launch_thing([&](Scene&, GameObject& o) {
        anim = o.add_component<Animator>();
        o.add_component<AnimationOnStart>()->AnimationName = "Spin";
    });
    frames(1);
    EXPECT_EQ(anim->history, std::vector<std::string>{"Spin"});
    thing->set_active(false);
    // No frame is run after this, so the second play has to happen within the call itself.
    thing->set_active(true);
    EXPECT_EQ(anim->history, (std::vector<std::string>{"Spin", "Spin"}));
}

TEST_F(VisualScriptsTest, FillImageFillsOnceAndStaysFull) {
    Image* bar = nullptr;
    FillImage* fill = nullptr;
    launch_thing([&](Scene&, GameObject& o) {
        bar = o.add_component<Image>();
        bar->set_fill_amount(0);
        fill = o.add_component<FillImage>();
        // Half the image a second: from empty it takes 2 s, and stands near 0.95 after 1.9 s.
        fill->Speed = 0.5f;
    });
    frames(1);  // its first frame takes the image
    seconds(1.9);
    EXPECT_LT(bar->fill_amount(), 1.0f);
    EXPECT_FALSE(fill->isFill);
    seconds(0.1);
    EXPECT_EQ(bar->fill_amount(), 1.0f);
    EXPECT_TRUE(fill->isFill);
    // Another second at this speed would bring it back to 1, so finding 0.5 at the end proves the
    // script has stopped.
    bar->set_fill_amount(0.5f);  // emptied by someone else: it fills no more
    seconds(1);
    EXPECT_EQ(bar->fill_amount(), 0.5f);
}

// The offset before a single frame, the "Mouse Y" during it, and the offset expected after it.
struct LookCase {
    float offset_before, mouse_y, offset_after;
};
class PlayerCamRotationTest : public VisualScriptsTest, public ::testing::WithParamInterface<LookCase> {};

// With the defaults the offset lives in 10..40: outside it the input is
// ignored and the offset pulled in, inside it "Mouse Y" moves it ten to one.
TEST_P(PlayerCamRotationTest, LookOffsetMovesWithMouseYWithinItsRange) {
    launch_thing([&](Scene&, GameObject& o) {
        // The roll of 15 is there to be removed and the pitch of 20 to be kept; the last checks
        // look at both.
        o.set_euler_angles({20, 0, 15});
        o.add_component<PlayerCamRotation>()->rotationSpeed = 2;
    });
    // The offset is static and outlives a scene, so each case sets its own before the one frame it
    // runs.
    FollowCamera::look_offset = GetParam().offset_before;
    Input::get().set_axis("Mouse X", 0.5f);
    Input::get().set_axis("Mouse Y", GetParam().mouse_y);
    frames(1);
    EXPECT_NEAR(FollowCamera::look_offset, GetParam().offset_after, 1e-4f);
    const glm::vec3 e = thing->euler_angles();
    EXPECT_NEAR(e.x, 20, 1e-3f);
    EXPECT_NEAR(e.y, 1, 1e-3f);  // 0.5 × 2 degrees about the scene's up
    // An angle just under a full turn counts as near zero: 359.9995 becomes 539.9995, then
    // 179.9995, then -0.0005.
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0, 1e-3f);
}

// The input is taken away ten to one: 20 with -0.5 gives 25, and 38 with -1 would give 48, which
// is cut to 40.
INSTANTIATE_TEST_SUITE_P(Range, PlayerCamRotationTest,
                         ::testing::Values(LookCase{5, 1, 10},     // below the range: raised, input ignored
                                           LookCase{20, 1, 10},    // up the screen lowers it
                                           LookCase{20, -0.5f, 25},
                                           LookCase{38, -1, 40},   // kept at the top
                                           LookCase{45, -1, 40}));

}  // namespace
