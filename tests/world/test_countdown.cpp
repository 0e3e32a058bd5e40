// The level countdowns: the "m:ss" text, the hurry-up colour, the level's
// own time, and the time-out that fails the level once.
#include <gtest/gtest.h>

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/world/world_fixture.h"
#include "world/Timer.h"
#include "world/Timer1.h"

using namespace hs;

namespace {

const glm::vec4 k_white{1, 1, 1, 1};
const glm::vec4 k_red{1, 0, 0, 1};

// Runs a real Timer in a small scene: launch_timer() builds it, frames() and seconds() move the
// game on, and the tests read back text, colour, sounds and panel. The countdown stands still
// until Timer::GameStarted is set. That flag is static and a starting countdown clears it, so the
// tests set it only after the first frame.
class CountdownTest : public test::WorldTest {
protected:
    // A countdown with its display and sounds, and a level controller whose
    // failure message carries a text.
    void launch_timer(float time, std::vector<float> levels = {}, bool with_controller = true) {
        // Captured by value, so that a later load of the scene can build the same countdown again
        // after launch_timer() has returned, and point the members at the new objects.
        launch([=, this](Scene& s) {
            GameObject* clock = s.create_object("Clock");
            timer = clock->add_component<Timer>();
            display = s.create_object("TimeDisplay")->add_component<Text>();
            timer->TimeDisplay = display;
            timer->time = time;
            timer->LevelsTime = levels;
            timer->TimeupPanel = s.create_object("TimeupPanel");
            timer->TimeupPanel->set_active(false);
            timer->HurryupSound = s.create_object("HurryupSound");
            timer->timeupSound = s.create_object("timeupSound");
            // On this path gc and fail_text stay null, so such a test must not use them.
            if (!with_controller) return;
            gc = s.create_object("GameController")->add_component<Game_Controller>();
            gc->LevelfailMsg = s.create_object("LevelfailMsg");
            fail_text = s.create_object("Line", gc->LevelfailMsg.get())->add_component<Text>();
            gc->LevelfailMsg->set_active(false);
        });
    }

    Timer* timer = nullptr;
    Text* display = nullptr;
    Text* fail_text = nullptr;
    Game_Controller* gc = nullptr;
};

TEST_F(CountdownTest, FirstTextIsComputedBeforeTheFrameIsTaken) {
    struct Case {
        float time;
        const char* shown;
    } cases[] = {{65.4f, "1:05"}, {9.6f, "0:10"}, {600.0f, "10:00"}, {125.2f, "2:05"},
                 // a rounded-up minute carries over
                 {119.6f, "2:00"}, {59.6f, "1:00"}};
    // 119.6 s has to read as 120 whole seconds, "2:00"; rounding only the 59.6 s left after the
    // first minute would give "1:60".
    for (auto c : cases) {
        SCOPED_TRACE(c.time);
        launch_timer(c.time);
        frames(1);
        EXPECT_EQ(display->text, "");  // stopped until the level starts
        Timer::GameStarted = true;
        frames(1);
        EXPECT_EQ(display->text, c.shown);
        EXPECT_NEAR(timer->time, c.time - 1.0 / 60, 1e-4);
        host->quit();
    }
}

// The flags outlive scene loads: the next level's countdown clears them.
TEST_F(CountdownTest, ANewLevelStartsStoppedWithItsSoundsHidden) {
    launch_timer(40);
    frames(1);
    Timer::GameStarted = true;
    Timer::timeup = true;
    // Both flags are raised just before the load, so finding them false two frames later shows
    // that the new countdown reset them.
    engine().scenes().load_scene("Test");
    frames(2);
    EXPECT_FALSE(Timer::GameStarted);
    EXPECT_FALSE(Timer::timeup);
    EXPECT_EQ(Timer::timemanager.get(), timer);
    EXPECT_FALSE(timer->HurryupSound->active_self());
    EXPECT_FALSE(timer->timeupSound->active_self());
    seconds(1);
    EXPECT_FLOAT_EQ(timer->time, 40);
}

TEST_F(CountdownTest, LevelTimeComesFromTheListWhenItReachesTheLevel) {
    launch_timer(99, {10, 20, 30});
    // Set after the launch but before the first frame, which is when the countdown picks its time.
    // The number is an index from zero: 1 selects the second entry, 20.
    saved::LevelSelectionHandler::Level_No = 1;
    frames(1);
    EXPECT_FLOAT_EQ(timer->time, 20);
    host->quit();
    launch_timer(99, {10, 20, 30});
    // Index 3 is one past the end of a list of three, so the time set in the scene, 99, stays.
    saved::LevelSelectionHandler::Level_No = 3;
    frames(1);
    EXPECT_FLOAT_EQ(timer->time, 99);
}

TEST_F(CountdownTest, HurryColourBelowThirtyThenTimeUpFailsTheLevelOnce) {
    launch_timer(30.5f);
    frames(1);
    Timer::GameStarted = true;
    // 30.5 - 0.45 leaves 30.05 s, still white; the next 0.1 s leaves 29.95 s and turns the text
    // red.
    seconds(0.45);
    EXPECT_EQ(display->color, k_white);
    EXPECT_EQ(display->text, "0:30");
    seconds(0.1);
    EXPECT_EQ(display->color, k_red);
    timer->HurryupSound->set_active(true);
    // 29.85 s have now run, leaving 0.65 s, which rounds to "0:01".
    seconds(29.3);
    EXPECT_TRUE(timer->HurryupSound->active_self());  // the countdown only ever hides it
    EXPECT_EQ(display->text, "0:01");
    seconds(0.2);  // below 0.5: no longer set, stays red; the sound is hidden
    EXPECT_EQ(display->color, k_red);
    EXPECT_FALSE(timer->HurryupSound->active_self());
    EXPECT_FALSE(Timer::timeup);

    // The 0.45 s left run out here, which raises the flag and fails the level.
    seconds(0.5);
    EXPECT_TRUE(Timer::timeup);
    EXPECT_TRUE(timer->TimeupPanel->active_self());
    EXPECT_TRUE(timer->timeupSound->active_self());
    EXPECT_TRUE(gc->GameOver);
    EXPECT_TRUE(gc->LevelfailMsg->active_self());
    EXPECT_EQ(fail_text->text, "Time's up");
    EXPECT_DOUBLE_EQ(engine().time().time_scale, 0.001);

    // Nothing more from the countdown, even if the controller could fail again.
    gc->GameOver = false;
    // Failing slowed the game to 0.001 of its speed; at that rate the two seconds below would
    // hardly move the countdown.
    engine().set_time_scale(1);
    const std::string last = display->text;
    seconds(2);
    EXPECT_FALSE(gc->GameOver);
    EXPECT_EQ(display->text, last);
    EXPECT_EQ(errors(), "");
}

TEST_F(CountdownTest, TimeOutWithoutALevelControllerStillShowsThePanel) {
    launch_timer(0.1f, {}, false);
    frames(1);
    Timer::GameStarted = true;
    seconds(0.2);
    EXPECT_TRUE(Timer::timeup);
    EXPECT_TRUE(timer->TimeupPanel->active_self());
    EXPECT_EQ(errors(), "");
}

TEST_F(CountdownTest, DayModeCountdownKeepsItsSceneTimeWithoutTheDayController) {
    Timer1* t1 = nullptr;
    Text* text = nullptr;
    launch([&](Scene& s) {
        t1 = s.create_object("Clock1")->add_component<Timer1>();
        text = s.create_object("Display")->add_component<Text>();
        t1->TimeDisplay = text;
        t1->time = 65.4f;
        // This list must have no effect: the text below comes from 65.4, not from 5 or 6.
        t1->LevelsTime = {5, 6};
    });
    frames(1);
    EXPECT_FALSE(Timer1::timemanager);
    Timer1::GameStarted = true;
    // Timer and Timer1 have separate flags, and only Timer1's may start this countdown.
    Timer::GameStarted = false;
    frames(1);
    EXPECT_EQ(text->text, "1:05");
}

}  // namespace
