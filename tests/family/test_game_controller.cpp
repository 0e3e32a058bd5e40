// The family level controller on the real family scene: the openings and
// their skips level by level, the set-ups, the saved progress rules, the
// failure offer, the settings sliders and the level actions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "family/Game_Controller.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/common/family_scene_types.h"
#include "tests/common/level_scene_test.h"
#include "world/Door_Action.h"

using namespace hs;
using hs::test::register_family_scene_types;

namespace {

// Plays the real family scene one level at a time and checks the level controller through its
// public methods, its scene objects and the saved preferences. A test starts with open_level,
// whose callback is the place to store preferences that the scene reads while loading. Tests of
// the opening then let time run or call skip(), while tests of play go through start_play(). Timed
// effects are checked in pairs, with one run() ending just before the expected moment and another
// just after it. The controller, the preferences and the time scale are shared state, so the order
// of calls within a test matters.
class GameControllerTest : public test::LevelSceneTest {
protected:
    GameControllerTest() : LevelSceneTest("GamePlay", register_family_scene_types, 2) {}

    // Launches straight into the family scene with level n chosen; `before`
    // runs once the services exist, before the scene loads.
    void open_level(int n, std::function<void()> before = {}) {
        launch_level(n, std::move(before));
        // A fatal check inside a helper leaves the helper alone, not the test that called it. The
        // message therefore matters, since the test goes on to use gc() without a controller.
        ASSERT_TRUE(Game_Controller::instance) << "no level controller in the family scene";
    }

    // Looks the instance up on each call, so a test that moves to another level reads the
    // controller that is current at that time.
    Game_Controller& gc() { return *Game_Controller::instance.get(); }
    GameObject* find(const std::string& name) { return host->engine().find(name); }
    bool card_shown() { return gc().ObjectivePanel->active_in_hierarchy(); }

    // Skipping comes first so that no opening step is left to move cameras or figures once play
    // has begun. The extra frame lets the start take effect before a test looks at it.
    void start_play() {
        gc().skip();
        gc().Game_Start();
        frames(1);
    }
};

// ---- the level records ------------------------------------------------------------

// Every marker and figure a level's record names is in the family scene: the
// opening played to its end, the skip, the start and the wash leave no line
// about a missing object.
TEST_F(GameControllerTest, EveryObjectTheLevelRecordsNameIsInTheScene) {
    // The levels count from 0, so 0 to 11 makes twelve passes, each with a scene of its own.
    for (int n = 0; n <= 11; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        open_level(n);
        // Lines logged while the scene loads are dropped here; the check below covers the opening,
        // the skip, the start and the wash.
        debug_log().clear();
        // The latest objective card comes at 16.5 s, so 20 s takes the timed openings past their
        // card.
        run(20);
        gc().skip();
        gc().Game_Start();
        gc().WashMouth();
        frames(1);
        for (const LogLine& l : debug_log().lines()) {
            EXPECT_EQ(l.text.find("no object named"), std::string::npos) << l.text;
            EXPECT_NE(l.level, LogLevel::Error) << l.text;
        }
        // Called by hand so that the next pass launches from a clean state. The framework calls it
        // once more after the test body, so it has to bear being run twice in a row.
        TearDown();
    }
}

// ---- openings -----------------------------------------------------------------

struct OpeningCase {
    int level;
    double card_at;  // seconds of game time; 0 = at once, < 0 = never
};

class OpeningTest : public GameControllerTest, public ::testing::WithParamInterface<OpeningCase> {};

// A time of 0 is checked without running any time, which shows that the card is up as soon as the
// level has loaded. A negative time runs 30 s and expects no card. Other times are bracketed: for
// 9.5 the card must be absent at 9.3 s and present at 9.6 s.
TEST_P(OpeningTest, ShowsTheObjectiveCardAtItsTime) {
    const OpeningCase c = GetParam();
    open_level(c.level);
    if (c.card_at == 0) {
        EXPECT_TRUE(card_shown());
        return;
    }
    if (c.card_at < 0) {
        run(30);
        EXPECT_FALSE(card_shown());
        return;
    }
    run(c.card_at - 0.2);
    EXPECT_FALSE(card_shown()) << "card before " << c.card_at << " s";
    run(0.3);
    EXPECT_TRUE(card_shown()) << "no card at " << c.card_at << " s";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, OpeningTest,
                         ::testing::Values(OpeningCase{0, 16}, OpeningCase{1, 9.5}, OpeningCase{2, 16.5},
                                           OpeningCase{3, 7.5}, OpeningCase{4, 9}, OpeningCase{5, 0},
                                           OpeningCase{6, 0}, OpeningCase{7, 8.5}, OpeningCase{8, 0},
                                           OpeningCase{9, 0}, OpeningCase{10, 0}, OpeningCase{11, -1}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(GameControllerTest, LevelZeroOpeningRingsTheAlarmThenStandsTheMotherUp) {
    open_level(0);
    auto* alarm = find("AlarmClock")->get_component<Animator>();
    auto* ring = find("AlarmClockSound")->get_component<AudioSource>();
    // The camera and the alarm have switched by 10.1 s, and by 13.1 s the alarm is off and the
    // mother stands. Both checks fall before this level's card at 16 s.
    run(10.1);
    EXPECT_EQ(gc().StartCamera->position(), find("CameraClockPos")->position());
    EXPECT_TRUE(alarm->enabled());
    EXPECT_TRUE(ring->enabled());
    run(3);
    EXPECT_FALSE(alarm->enabled());
    EXPECT_FALSE(ring->enabled());
    GameObject* mom = find("DummyMom");
    EXPECT_EQ(mom->get_component<Animator>()->state, "Sittostand");
    EXPECT_EQ(mom->position(), find("StandupPos")->position());
    EXPECT_EQ(gc().StartCamera->position(), find("StandupPosCamera")->position());
}

TEST_F(GameControllerTest, LevelFourOpeningSpeaksAndShowsTheParkedCar) {
    open_level(4);
    // No time has run since loading, so the line, the car and the talking state belong to the
    // first step of the opening. The expected text ends in a space, and the comparison is exact.
    GameObject* box = find("TextPanel")->child(0);
    ASSERT_TRUE(box->active_in_hierarchy());
    EXPECT_EQ(box->get_component_in_children<Text>()->text,
              "Please take your bags and get into the car, i am waiting for you in car. ");
    EXPECT_TRUE(gc().DummyCar->active_in_hierarchy());
    EXPECT_EQ(find("DummyMom")->get_component<Animator>()->state, "Talking");
}

struct SkipCase {
    int level;
    // The name is looked up in the scene, and its position is compared with the camera's. With
    // null, the expected place is wherever the camera stood just before the skip.
    const char* shot;  // where the cut-scene camera ends; null: it stays
};

class SkipTest : public GameControllerTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipTest, StopsTheOpeningOnItsLastShot) {
    const SkipCase c = GetParam();
    open_level(c.level);
    run(5.5);  // mid-opening: at least one shot taken where the level has any
    const glm::vec3 before = gc().StartCamera->position();
    gc().skip();
    EXPECT_TRUE(card_shown());
    const glm::vec3 after = c.shot ? find(c.shot)->position() : before;
    EXPECT_EQ(gc().StartCamera->position(), after);
    // An opening still running would reach its later camera steps in this time: 5.5 s and 20 s
    // together pass the latest timed card at 16.5 s.
    run(20);  // the opening no longer runs
    EXPECT_EQ(gc().StartCamera->position(), after);
    EXPECT_TRUE(gc().Levels[std::size_t(c.level)]->active_in_hierarchy());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, SkipTest,
                         ::testing::Values(SkipCase{0, "StandupPosCamera"}, SkipCase{1, "MomCookingPos_Cam"},
                                           SkipCase{2, "CamPos3"}, SkipCase{3, "CamPos1"}, SkipCase{4, "CamPos1"},
                                           SkipCase{5, "CamPos1"}, SkipCase{7, "CamPos1"}, SkipCase{8, nullptr},
                                           SkipCase{9, nullptr}, SkipCase{11, nullptr}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(GameControllerTest, SkippingLevelZeroSilencesTheAlarm) {
    open_level(0);
    // The alarm is on by 10.1 s and off by itself at 13.1 s, so at 11 s it is the skip that must
    // silence it.
    run(11);  // the alarm rings
    gc().skip();
    EXPECT_FALSE(find("AlarmClock")->get_component<Animator>()->enabled());
    EXPECT_FALSE(find("AlarmClockSound")->get_component<AudioSource>()->enabled());
    // This brings the total to 16 s. An opening that went on would have stood the mother up by
    // 13.1 s, so the state Sleep shows that it stopped.
    run(5);
    EXPECT_EQ(find("DummyMom")->get_component<Animator>()->state, "Sleep");
}

TEST_F(GameControllerTest, SkippingLevelNineSilencesItsSound) {
    open_level(9);
    // The sound must be on first, or the check after the skip would prove nothing.
    ASSERT_TRUE(gc().lvl10Sound->enabled());
    gc().skip();
    EXPECT_FALSE(gc().lvl10Sound->enabled());
}

// ---- start of play ----------------------------------------------------------------

TEST_F(GameControllerTest, StartPlacesThePlayerAtTheLevelsMarker) {
    open_level(3);
    start_play();
    GameObject& mom = *gc().Player;
    EXPECT_TRUE(mom.active_in_hierarchy());
    EXPECT_TRUE(gc().PlayerCamera->active_in_hierarchy());
    EXPECT_FALSE(gc().StartCamera->active_in_hierarchy());
    EXPECT_TRUE(gc().PlayerCanvas->enabled());
    // The physics step after the start may round the placement a little.
    EXPECT_LT(glm::distance(mom.position(), gc().Player_Positions[3]->position()), 1e-3f);
    // A quaternion and its negative describe the same rotation, hence the absolute value. A dot
    // product of 0.9999 allows a difference of about 1.6 degrees.
    EXPECT_GT(std::abs(glm::dot(mom.rotation(), gc().Player_Positions[3]->rotation())), 0.9999f);
    EXPECT_TRUE(saved::GlobalScripts::GameStarted);
    for (auto& ui : gc().GameUI) EXPECT_TRUE(ui->active_in_hierarchy()) << ui->name();
}

// The figures of the opening make way for the real player, but the car of the opening stays, as it
// is the one that waits for her.
TEST_F(GameControllerTest, LevelFourStartHidesTheDummiesAndParksTheCar) {
    open_level(4);
    start_play();
    EXPECT_FALSE(gc().DummyPlayer->active_in_hierarchy());
    EXPECT_FALSE(gc().DummyBoy->active_in_hierarchy());
    EXPECT_TRUE(gc().DummyCar->active_in_hierarchy());
    EXPECT_TRUE(gc().Player->active_in_hierarchy());
}

TEST_F(GameControllerTest, LevelFiveStartsAtTheWheel) {
    open_level(5);
    start_play();
    EXPECT_FALSE(gc().Player->active_in_hierarchy());
    EXPECT_FALSE(gc().PlayerCanvas->enabled());
    EXPECT_TRUE(gc().Car->active_in_hierarchy());
    EXPECT_TRUE(gc().CarCamera->active_in_hierarchy());
    EXPECT_TRUE(gc().CarController->active_in_hierarchy());
    // Player_Positions holds the car's starting place for this level, so the entry at 5 must not
    // be taken for a place of the mother.
    EXPECT_EQ(gc().Car->position(), gc().Player_Positions[5]->position());
    // The flag stays false even though the car, its camera and its controls are up, so it cannot
    // be used to tell whether the car is shown.
    EXPECT_FALSE(Game_Controller::isCarActive);
}

TEST_F(GameControllerTest, ShortStartShowsTheMotherWithoutPlacingHer) {
    open_level(6);
    const glm::vec3 before = gc().PlayerMother->position();
    // Hidden beforehand, so that finding it shown afterwards can be put down to callMethod.
    gc().PlayerMother->child(0)->set_active(false);
    gc().callMethod();
    EXPECT_TRUE(gc().PlayerMother->child(0)->active_self());
    EXPECT_TRUE(gc().PlayerCamera->active_in_hierarchy());
    EXPECT_FALSE(gc().StartCamera->active_in_hierarchy());
    EXPECT_EQ(gc().PlayerMother->position(), before);
}

TEST_F(GameControllerTest, ASceneEnteredAtTheEndOfALevelPlaysAtNormalSpeed) {
    // A failed level leaves the time scale at 0.001. Setting it before the scene loads imitates
    // that, and loading must bring it back to 1.
    open_level(0, [] { engine().set_time_scale(0.001); });
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
}

// ---- saved progress -----------------------------------------------------------------

struct ProgressCase {
    const char* name;
    // The first two are stored before the level loads, and level is the one played. A completed
    // value of -1 means that no level has been finished, since 0 is the first level.
    int unlocked, completed, level;
    int unlocked_after, completed_after;
};

class ProgressTest : public GameControllerTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, CompletionSavesUnlockAndCompletedLevels) {
    const ProgressCase c = GetParam();
    open_level(c.level, [c] {
        prefs().set_int("UnlockFamilyLevel", c.unlocked);
        prefs().set_int("CompletedFamily", c.completed);
    });
    start_play();
    gc().LevelCompleted();
    // The values are read straight after the call, so saving must not wait for the completion
    // panel. The default of -99 makes a key that was never written fail the comparison.
    EXPECT_EQ(prefs().get_int("UnlockFamilyLevel", -99), c.unlocked_after);
    EXPECT_EQ(prefs().get_int("CompletedFamily", -99), c.completed_after);
    // The 500 coins are paid in each of these cases, replays included. UnlockMode1 is set by
    // completing level 11 alone.
    EXPECT_EQ(prefs().get_int("Coins", 0), 500);
    EXPECT_EQ(prefs().get_int("UnlockMode1", 0), c.level == 11 ? 1 : 0);
}

// Completing the highest open level moves both values up by one: with 4 and 3 stored, level 4
// gives 5 and 4. Replaying level 2 with 6 and 5 stored changes neither. After level 11 the unlock
// value is 12, and it stays there when that level is completed again.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgressTest,
    ::testing::Values(ProgressCase{"FirstLevel", 0, -1, 0, 1, 0}, ProgressCase{"HighestUnlocked", 4, 3, 4, 5, 4},
                      ProgressCase{"ReplayOfAnEarlierLevel", 6, 5, 2, 6, 5},
                      ProgressCase{"LastLevel", 11, 10, 11, 12, 11},
                      ProgressCase{"LastLevelAgainNeverPastTwelve", 12, 11, 11, 12, 11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameControllerTest, OnlyTheFirstEndOfALevelCounts) {
    open_level(0);
    start_play();
    // A second completion would make 1000 coins, and the failure would bring up its message and
    // set isfailed. The first call has to shut out both, and its own panel must still appear about
    // 3 s later.
    gc().LevelCompleted();
    gc().LevelCompleted();
    gc().LevelFailed();
    EXPECT_EQ(prefs().get_int("Coins", 0), 500);
    EXPECT_FALSE(gc().LevelfailMsg->active_in_hierarchy());
    EXPECT_FALSE(Game_Controller::isfailed);
    run(3.1);
    EXPECT_TRUE(gc().CompletedPanel->active_in_hierarchy());
}

struct LeaveCase {
    const char* name;
    int unlocked, level, unlocked_after;
};

class LeaveTest : public GameControllerTest, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving raises the unlock by one when the level left equals the stored value: 3 with 3 stored
// gives 4, while 3 with 5 stored stays at 5. The chosen level moves on in either case.
TEST_P(LeaveTest, NextLevelRaisesTheUnlockOnlyFromTheHighestLevel) {
    const LeaveCase c = GetParam();
    open_level(c.level, [c] { prefs().set_int("UnlockFamilyLevel", c.unlocked); });
    gc().NextLevel();
    // The new level number is read after two frames, through gc(), which looks the controller up
    // afresh.
    frames(2);
    EXPECT_EQ(prefs().get_int("UnlockFamilyLevel", -99), c.unlocked_after);
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, c.level + 1);
    EXPECT_EQ(gc().level_no, c.level + 1);
}

INSTANTIATE_TEST_SUITE_P(Rules, LeaveTest,
                         ::testing::Values(LeaveCase{"Highest", 3, 3, 4}, LeaveCase{"BelowHighest", 5, 3, 5},
                                           LeaveCase{"TenthIsTheLastToRaise", 10, 10, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameControllerTest, SkippedLevelPaysNothing) {
    open_level(2, [] { prefs().set_int("UnlockFamilyLevel", 2); });
    gc().OnLevelSkipped();
    frames(2);
    EXPECT_EQ(gc().level_no, 3);
    EXPECT_EQ(prefs().get_int("UnlockFamilyLevel", 0), 3);
    // Asking for the key is stricter than reading a value: a skip that stored 0 coins would fail
    // here.
    EXPECT_FALSE(prefs().has_key("Coins"));
    EXPECT_FALSE(prefs().has_key("CompletedFamily"));
}

// ---- failure -----------------------------------------------------------------------

TEST_F(GameControllerTest, FailureOffersAResumeWhileResumesRemain) {
    open_level(0);
    // The rest of the test relies on exactly one resume: the first failure uses it, and the second
    // must find none.
    ASSERT_EQ(gc().resumeTime, 1);
    start_play();
    gc().LevelFailed();
    EXPECT_DOUBLE_EQ(time_scale(), 0.001);
    run(3.1);
    EXPECT_TRUE(gc().watchvideoPanel->active_in_hierarchy());
    EXPECT_FALSE(gc().FailedPanel->active_in_hierarchy());
    // Besides restoring the speed, this has to clear GameOver; otherwise the second failure would
    // be ignored like a second end of the same level.
    gc().Level_Resumed();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(gc().GameOver);
    gc().LevelFailed();  // the one resume is used up
    run(3.1);
    EXPECT_TRUE(gc().FailedPanel->active_in_hierarchy());
    EXPECT_FALSE(gc().watchvideoPanel->active_in_hierarchy());
}

TEST_F(GameControllerTest, WithoutResumesAFailureShowsTheFailedPanel) {
    open_level(0);
    // Changed after loading and before the failure, so the path without an offer is reached on the
    // first failure.
    gc().resumeTime = 0;
    start_play();
    gc().LevelFailed();
    // The message is still up at 2.9 s, and by 3.1 s the panel has taken its place.
    run(2.9);
    EXPECT_TRUE(gc().LevelfailMsg->active_in_hierarchy());
    run(0.2);
    EXPECT_TRUE(gc().FailedPanel->active_in_hierarchy());
    EXPECT_FALSE(gc().LevelfailMsg->active_in_hierarchy());
}

// ---- settings ------------------------------------------------------------------------

struct SliderCase {
    float value;
    bool off;
};

class SliderTest : public GameControllerTest, public ::testing::WithParamInterface<SliderCase> {};

// The sliders work in reverse: 1 means silent, and any lower value tested here leaves the source
// on. At 0.999 the sound is still on, so values are not rounded to the nearest end.
TEST_P(SliderTest, ASliderAtOneOrMoreSilences) {
    const SliderCase c = GetParam();
    open_level(0);
    // The sliders are set without telling their listeners, so the two calls below are what changes
    // the sources and the stored values.
    gc().SoundSlider->set_value_without_notify(c.value);
    gc().MusicSlider->set_value_without_notify(c.value);
    gc().Sound(gc().SoundSlider.get());
    gc().Music(gc().MusicSlider.get());
    EXPECT_EQ(gc().IsSoundOff, c.off);
    EXPECT_EQ(gc().IsMusicOff, c.off);
    EXPECT_EQ(gc().SoundSource->active_self(), !c.off);
    EXPECT_EQ(gc().MusicSource->active_self(), !c.off);
    // The slider's own value is stored, not an on or off flag. The default of -1 lies outside the
    // tested values and so exposes a missing key.
    EXPECT_FLOAT_EQ(prefs().get_float("Sound", -1), c.value);
    EXPECT_FLOAT_EQ(prefs().get_float("Music", -1), c.value);
}

INSTANTIATE_TEST_SUITE_P(Threshold, SliderTest,
                         ::testing::Values(SliderCase{0.0f, false}, SliderCase{0.999f, false}, SliderCase{1.0f, true}));

TEST_F(GameControllerTest, SlidersStartAtTheStoredSettings) {
    open_level(0, [] {
        prefs().set_float("Sound", 0.25f);
        prefs().set_float("Music", 1.0f);
        // The stored 1.0 and this flag agree that the music is off, while the sound at 0.25 stays
        // below the limit and keeps its source on.
        saved::MainMenu::IsMusicOff = true;
    });
    EXPECT_FLOAT_EQ(gc().SoundSlider->value(), 0.25f);
    EXPECT_FLOAT_EQ(gc().MusicSlider->value(), 1.0f);
    EXPECT_TRUE(gc().SoundSource->active_self());
    EXPECT_FALSE(gc().MusicSource->active_self());
}

// ---- level actions ---------------------------------------------------------------------

TEST_F(GameControllerTest, WashingOnlyCompletesLevelZero) {
    open_level(2);
    start_play();
    gc().WashMouth();
    EXPECT_EQ(gc().Player->get_component<Animator>()->state, "Wash");
    EXPECT_EQ(gc().Player->position(), find("HandWashPosition_Jhon")->position());
    // In level 0 a wash with a two-second clip completes after 4.3 s. Here 5 s pass and the level
    // is still running, although the state and the place did change.
    run(5);
    EXPECT_FALSE(gc().GameOver);
}

// Unlike in level 2, neither the state nor the place changes here, so a call in a later level
// cannot pull the player away from where she is.
TEST_F(GameControllerTest, WashingInALaterLevelDoesNothing) {
    open_level(6);
    start_play();
    const glm::vec3 before = gc().Player->position();
    gc().WashMouth();
    EXPECT_NE(gc().Player->get_component<Animator>()->state, "Wash");
    EXPECT_EQ(gc().Player->position(), before);
}

TEST_F(GameControllerTest, WashInLevelZeroCompletesAfterTheClipAndAHalf) {
    open_level(0);
    start_play();
    // Sets the wait to a known 4.3 s, which the checks at 4.2 s and 4.4 s enclose.
    gc().Player->get_component<Animator>()->clip_count = 2;  // 2 + 2.3 s
    gc().WashMouth();
    EXPECT_EQ(gc().Player->position(), gc().washposition->position());
    run(4.2);
    EXPECT_FALSE(gc().GameOver);
    run(0.2);
    EXPECT_TRUE(gc().GameOver);
}

TEST_F(GameControllerTest, PickCompletesThreeSecondsLaterInAnyLevel) {
    open_level(7);
    start_play();
    gc().Pick();
    EXPECT_EQ(gc().Player->get_component<Animator>()->state, "Pick");
    // The level must still run at 2.9 s and be over at 3.1 s, with the completion message already
    // showing by then.
    run(2.9);
    EXPECT_FALSE(gc().GameOver);
    run(0.2);
    EXPECT_TRUE(gc().GameOver);
    EXPECT_TRUE(gc().LevelCompMsg->active_in_hierarchy());
}

TEST_F(GameControllerTest, TheSnakeFallsOnTheFourthHit) {
    open_level(11);
    start_play();
    Image& health = *gc().snakeHealthBar;
    ASSERT_FLOAT_EQ(health.fill_amount(), 1.0f);
    // Each hit takes a quarter, and the bar is read 1.05 s after the blow. The player's controls
    // must be back by then, ready for the next hit.
    for (float expected : {0.75f, 0.5f, 0.25f}) {
        gc().snakeAttack();
        run(1.05);
        EXPECT_FLOAT_EQ(health.fill_amount(), expected);
        EXPECT_TRUE(gc().PlayerCanvas->enabled());
    }
    EXPECT_EQ(gc().Player->position(), find("MotherPos2")->position());
    gc().snakeAttack();
    run(1.05);
    EXPECT_FLOAT_EQ(health.fill_amount(), 0.0f);
    EXPECT_FALSE(gc().PlayerCanvas->enabled());
    EXPECT_FALSE(gc().AttackBtn->active_self());
    // Together with the 1.05 s above this makes 2.45 s after the last blow, and the next step 2.65
    // s, so the level ends about 2.5 s after it.
    run(1.4);
    EXPECT_FALSE(gc().GameOver);
    run(0.2);
    EXPECT_TRUE(gc().GameOver);
}

TEST_F(GameControllerTest, LightingTheStoveLeadsToTheCookButton) {
    open_level(2);
    start_play();
    gc().Fire_Btn();
    EXPECT_TRUE(gc().StartCamera->active_in_hierarchy());
    EXPECT_FALSE(gc().PlayerCanvas->enabled());
    EXPECT_EQ(gc().Player->position(), find("CookingPos")->position());
    // The steps follow about 2 s apart: fire by 2.05 s, the soup bowl by 4.05 s and the button by
    // 6.05 s. Each check also makes sure that the next step has not come early.
    run(2.05);
    EXPECT_TRUE(gc().Fire->active_self());
    EXPECT_FALSE(gc().soup_bowl->active_self());
    run(2);
    EXPECT_TRUE(gc().soup_bowl->active_self());
    GameObject* cook = find("Canvas/UICanvas");
    ASSERT_NE(cook, nullptr);
    // The button is reached through its parent so that its own switch can be read while it is
    // still hidden.
    EXPECT_FALSE(cook->find_child("CookingBtn")->active_self());
    run(2);
    EXPECT_TRUE(cook->find_child("CookingBtn")->active_self());
    EXPECT_FALSE(gc().StartCamera->active_in_hierarchy());
    EXPECT_TRUE(gc().PlayerCamera->active_in_hierarchy());
    EXPECT_FALSE(gc().PlayerCanvas->enabled());  // until the food is cooked
    EXPECT_EQ(find("TextPanel")->child(0)->get_component_in_children<Text>()->text,
              "Please hold the button unless food is cooked.");
}

TEST_F(GameControllerTest, TheDoorButtonOpensEveryArmedDoor) {
    open_level(0);
    start_play();
    Scene& scene = *host->engine().scenes().active_scene();
    std::vector<GameObject*> opened;
    // Two armed doors show that one press does not stop at the first match; the third shows that
    // the flag is respected.
    for (bool armed : {true, true, false}) {
        GameObject* door = scene.create_object("Door");
        auto* action = door->add_component<Door_Action>();
        action->_this = armed;
        action->_door = door->add_component<Animator>();
        GameObject* beyond = scene.create_object("Beyond");
        // Starts hidden, so that being shown later can serve as the sign that its door was opened.
        beyond->set_active(false);
        action->ActiveObjs.push_back(beyond);
        opened.push_back(beyond);
    }
    // The doors were added while the scene was running; a frame passes before the button is used
    // so that they can join in.
    frames(1);
    gc().Door_open();
    EXPECT_EQ(gc().Player->get_component<Animator>()->state, "DoorOpen");
    EXPECT_TRUE(opened[0]->active_self());
    EXPECT_TRUE(opened[1]->active_self());
    EXPECT_FALSE(opened[2]->active_self());  // the player never stood at that one
}

TEST_F(GameControllerTest, SpecialObjectiveCardsSwitchOffTheirLayerAndStartTheClock) {
    open_level(6);
    gc().objfalse->set_active(true);
    gc().objectivehide();
    // The card's canvas is what gets switched off, so a check of the object's own active state
    // would not show this change.
    EXPECT_FALSE(gc().objfalse->get_component<Canvas>()->enabled());
    gc().objlevelseven();
    EXPECT_FALSE(gc().objfalsseven->get_component<Canvas>()->enabled());
    // The clock's flag is reached by type and field name through the registry, then compared as a
    // generic value. Renaming either one breaks this test at run time, not when it is built.
    const TypeInfo* timer = TypeRegistry::get().find("Timer");
    ASSERT_NE(timer, nullptr);
    const FieldInfo* started = timer->find_static_field("GameStarted");
    EXPECT_TRUE(values_equal(started->codec->get(started->static_address), Value::of_bool(true)));
}

// ---- every frame ---------------------------------------------------------------------

TEST_F(GameControllerTest, TheCarCameraAndTheFollowCameraAreNeverBothShown) {
    open_level(0);
    start_play();
    frames(1);
    ASSERT_TRUE(gc().tpCamera);
    EXPECT_EQ(&gc().tpCamera->game_object(), gc().PlayerCamera.get());
    // Both cameras are up at this point, and the next frame must settle it in favour of the car.
    gc().CarCamera->set_active(true);
    frames(1);
    EXPECT_FALSE(gc().PlayerCamera->active_self());
    gc().CarCamera->set_active(false);
    gc().PlayerCamera->set_active(true);
    // This frame runs with the follow camera alone, so the controller has seen the car camera go
    // away before it comes back. The second showing must then be handled like the first.
    frames(1);
    gc().CarCamera->set_active(true);  // shown again with the follow camera up: the car wins
    frames(1);
    EXPECT_FALSE(gc().PlayerCamera->active_self());
    EXPECT_TRUE(gc().CarCamera->active_self());
    // The mother's material must also carry this texture by now, after frames in which nothing but
    // the cameras was touched.
    EXPECT_EQ(gc().mother->get_texture("_DETAIL_MULX2"), gc().m_uniform);
}

TEST_F(GameControllerTest, PauseFreezesTheDriveAndResumeGivesItBack) {
    open_level(0);
    start_play();
    // Marks the drive as under way; without this call, the pair of Pause and Resume leaves the car
    // hidden, as the next test shows.
    gc().CarActive();
    auto* body = gc().Car->get_component<Rigidbody>();
    gc().Pause();
    EXPECT_DOUBLE_EQ(time_scale(), 0.01);
    EXPECT_FALSE(gc().Car->active_self());
    // The body is held still as well as hidden, and Resume has to undo both, or the car would come
    // back unable to move under physics.
    EXPECT_TRUE(body->is_kinematic());
    gc().Resume();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_TRUE(gc().Car->active_self());
    EXPECT_FALSE(body->is_kinematic());
    EXPECT_TRUE(gc().CarController->active_self());
}

// The player has not taken the car, so Resume must not bring out the car or its controls merely
// because Pause hides them.
TEST_F(GameControllerTest, ResumeOnFootLeavesTheCarAway) {
    open_level(0);
    start_play();
    gc().Pause();
    gc().Resume();
    EXPECT_FALSE(gc().Car->active_self());
    EXPECT_FALSE(gc().CarController->active_self());
}

}  // namespace
