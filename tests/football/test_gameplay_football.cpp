// The football level controller on the real football scene: the goals each
// level needs, the keeper's difficulty for the level, saved progress and
// coins, leaving and skipping, the completed panel's timing at the level-over
// time scale, and the failure with play going on after it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "football/GamePlay_Football.h"
#include "football/football_types.h"
#include "menus/menus_types.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/kits/football.h"
#include "platform/kits/goalkeeper.h"
#include "platform/kits/item_selector.h"
#include "platform/kits/shot_pad.h"
#include "platform/media.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "services/services_types.h"
#include "shell/saved_state.h"
#include "shell/shell_types.h"
#include "world/Timer.h"
#include "tests/common/level_scene_test.h"
#include "world/world_types.h"

using namespace hs;

namespace {

void register_football_scene_types() {
    register_platform_types();
    register_menus_types();
    register_shell_types();
    register_services_types();
    register_world_types();
    register_football_types();
}

// The helpers look up the controller, the scene and the shot sequence again at each call instead
// of keeping them, so a test can go on using them after host.reset() or a scene change.
class FootballLevel : public test::LevelSceneTest {
protected:
    FootballLevel() : LevelSceneTest("Football_Mode", register_football_scene_types, 1) {}

    // Launches straight into the football scene with level n chosen;
    // `before` runs once the services exist, before the scene loads.
    void open_level(int n, std::function<void()> before = {}) {
        launch_level(n, std::move(before));
        // Checked before a test calls gf(), which dereferences the instance without looking.
        ASSERT_TRUE(GamePlay_Football::instance) << "no level controller in the football scene";
    }

    GamePlay_Football& gf() { return *GamePlay_Football::instance.get(); }
    // A null reference and an object under an inactive parent both count as not shown, so a false
    // result does not prove that the object itself was switched off.
    static bool shown(const Ref<GameObject>& o) { return o && o->active_in_hierarchy(); }
    std::string scene() { return host->engine().scenes().active_scene()->name(); }
    ShotSequence& shots() { return *host->engine().find_object_of_type<ShotSequence>(); }
};

// ---- goals and the keeper --------------------------------------------------------

TEST_F(FootballLevel, EachLevelNeedsTwoGoalsMoreThanItsNumber) {
    // The first level, one in the middle and the last. Level 7 needs 9 goals and so starts at
    // "0/9".
    for (int level : {0, 7, 19}) {
        SCOPED_TRACE(level);
        open_level(level);
        EXPECT_EQ(gf().TotalGoal, level + 2);
        EXPECT_EQ(gf().CountGoalText->text, "0/" + std::to_string(level + 2));
        // Of the three levels tried, the hand may show only on level 0.
        EXPECT_EQ(shown(gf().HandT), level == 0);
        EXPECT_TRUE(Timer::GameStarted);
        EXPECT_FALSE(Timer::timeup);
        EXPECT_TRUE(saved::GlobalScripts::GameStarted);
        // Ends this game so that the next level in the loop starts from a launch of its own.
        host.reset();
    }
}

struct KeeperCase {
    int level;
    // v is the slider value set right after the launch; after is the value expected once the
    // controller has adjusted it.
    float v, after;
};

class KeeperTest : public FootballLevel, public ::testing::WithParamInterface<KeeperCase> {};

TEST_P(KeeperTest, OneSecondInTheSliderIsSetForTheLevel) {
    const KeeperCase c = GetParam();
    open_level(c.level);
    gf().dif_Level->set_value(c.v);
    // The adjustment must fall between 0.9 s and 1.1 s: the slider still holds the test's value at
    // the first stop and the level's value at the second.
    run(0.9);
    EXPECT_FLOAT_EQ(gf().dif_Level->value(), c.v);
    run(0.2);
    EXPECT_NEAR(gf().dif_Level->value(), c.after, 1e-5);
    // One more frame lets the keeper pick up the new slider value before its level is compared.
    frames(1);
    EXPECT_EQ(shots().keeper->level, keeper_level(c.after, 10));
}

// Level 0 leaves 0.3 alone, while level 2 lifts it to 0.8 and level 7 lifts 0 to 0.7. Levels 10,
// 14 and 18 end at 1. Level 19 gives 0.99 from both 0 and 0.5, yet a slider already at 1 stays
// there, as it does on level 5.
INSTANTIATE_TEST_SUITE_P(Rules, KeeperTest,
                         ::testing::Values(KeeperCase{0, 0.3f, 0.3f}, KeeperCase{1, 0, 0.1f}, KeeperCase{2, 0.3f, 0.8f},
                                           KeeperCase{7, 0, 0.7f}, KeeperCase{9, 0.02f, 0.94f},
                                           KeeperCase{10, 0, 1}, KeeperCase{14, 0.4f, 1}, KeeperCase{18, 0, 1},
                                           KeeperCase{19, 0, 0.99f}, KeeperCase{19, 0.5f, 0.99f},
                                           KeeperCase{19, 1, 1}, KeeperCase{5, 1, 1}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so the start value is written in
                             // hundredths: level 9 from 0.02 becomes Level9From2. It also tells
                             // the three level 19 rows apart.
                             return "Level" + std::to_string(info.param.level) + "From" +
                                    std::to_string(int(info.param.v * 100));
                         });

TEST_F(FootballLevel, TheChosenCharacterIsTheShooter) {
    // The index is class-level state, so it is set in the hook that runs before the scene loads.
    open_level(0, [] { SelectorManager::IndexSelected = 2; });
    // Checks each model, so that a second one left visible beside the chosen one fails too.
    for (std::size_t i = 0; i < gf().FatherModel.size(); ++i) EXPECT_EQ(shown(gf().FatherModel[i]), i == 2) << i;
    EXPECT_EQ(gf().Player->get_component<Animator>()->avatar, gf().FatherAvator[2]);
    host.reset();
    open_level(0, [] { SelectorManager::IndexSelected = 9; });  // no such character: the first plays
    EXPECT_TRUE(shown(gf().FatherModel[0]));
    EXPECT_EQ(gf().Player->get_component<Animator>()->avatar, gf().FatherAvator[0]);
}

// ---- completion -----------------------------------------------------------------------

struct ProgressCase {
    const char* name;
    // The level played, then the two stored progress values before it is completed.
    int level, unlocked, completed;
    int unlocked_after, completed_after;
};

class ProgressTest : public FootballLevel, public ::testing::WithParamInterface<ProgressCase> {};

// Calls LevelCompleted directly, with no goals scored, so only the saving, the payment and the
// immediate display are tested. No frame runs between the call and the checks.
TEST_P(ProgressTest, CompletionSavesUnlockCompletedAndPaysFiveHundred) {
    const ProgressCase c = GetParam();
    open_level(c.level, [c] {
        prefs().set_int("UnlockFootballLevel", c.unlocked);
        prefs().set_int("CompletedFootball", c.completed);
        prefs().set_int("Coins", 100);
    });
    gf().LevelCompleted();
    // The default of -99 appears in no row, so a key that was never written cannot pass for a
    // right answer.
    EXPECT_EQ(prefs().get_int("UnlockFootballLevel", -99), c.unlocked_after);
    EXPECT_EQ(prefs().get_int("CompletedFootball", -99), c.completed_after);
    EXPECT_EQ(prefs().get_int("Coins", 0), 600);
    EXPECT_DOUBLE_EQ(time_scale(), 0.001);
    EXPECT_TRUE(Timer::timeup);
    EXPECT_TRUE(shown(gf().LevelCompMsg));
    for (auto& ui : gf().GameUI) EXPECT_FALSE(shown(ui)) << ui->name();
}

// Completing the highest open level 3 moves the unlock to 4 and completed from 2 to 3, while
// replaying level 1 moves neither. Completed takes one step at a time: level 5 with -1 stored
// gives 0, not 5. Level 19 stores an unlock of 20, one past its own successor-less number, and
// completing it again leaves 20.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgressTest,
    ::testing::Values(ProgressCase{"HighestUnlocked", 3, 3, 2, 4, 3}, ProgressCase{"Replay", 1, 4, 3, 4, 3},
                      ProgressCase{"CompletedGrowsByOneAtMost", 5, 5, -1, 6, 0},
                      ProgressCase{"EighteenOpensNineteen", 18, 18, 17, 19, 18},
                      ProgressCase{"TheLastLeavesTwenty", 19, 19, 18, 20, 19},
                      ProgressCase{"TheLastAgain", 19, 20, 19, 20, 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FootballLevel, EveryCompletionPaysReplaysIncluded) {
    open_level(2, [] { prefs().set_int("UnlockFootballLevel", 9); });
    gf().LevelCompleted();
    // The preferences outlive the host: the second launch sets nothing, yet the coins add up to
    // 500 + 500 and the unlock is still 9.
    host.reset();
    open_level(2);
    gf().LevelCompleted();
    EXPECT_EQ(prefs().get_int("Coins", 0), 1000);
    EXPECT_EQ(prefs().get_int("UnlockFootballLevel", 0), 9);
}

TEST_F(FootballLevel, TheCompletedPanelComesWithinTwoSecondsEvenAtTheLevelOverScale) {
    open_level(19, [] { prefs().set_int("UnlockFootballLevel", 19); });
    gf().LevelCompleted();
    // At a scale of 0.001 these 1.7 s are under 2 ms of game time, so the panel's delay cannot be
    // a wait of ordinary game seconds.
    run(1.7);
    EXPECT_FALSE(shown(gf().CompletedPanel));
    EXPECT_TRUE(shown(gf().LevelCompMsg));
    run(0.2);
    EXPECT_TRUE(shown(gf().CompletedPanel));
    EXPECT_FALSE(shown(gf().LevelCompMsg));
    EXPECT_TRUE(shown(gf().MissionCompletedMsg));  // the last level
    EXPECT_FALSE(shown(gf().MusicSource));
    // The scale has moved from the 0.001 set on completion to 0.01 now that the panel is up.
    EXPECT_DOUBLE_EQ(time_scale(), 0.01);
}

TEST_F(FootballLevel, ReachingTheTargetStopsShootingAndFinishesInSlowMotion) {
    open_level(0);
    // goaldetected does not add to the count, it shows and judges it, so the test sets the field
    // first. Level 0 needs 0 + 2 goals.
    gf().countgoal = 2;
    gf().goaldetected();
    EXPECT_EQ(gf().CountGoalText->text, "2/2");
    EXPECT_FALSE(gf().footballcanvas->enabled());
    EXPECT_DOUBLE_EQ(time_scale(), 0.2);
    // A refused press returns false, which shows that the pad itself takes no more shots, besides
    // the canvas being off.
    EXPECT_FALSE(host->engine().find_object_of_type<ShotPad>()->pointer_down({640, 620}));
    // 0.6 s at a scale of 0.2 lasts 3.0 s for the player, so the stops at 2.9 s and 3.1 s lie on
    // either side of it.
    run(2.9);  // 0.6 s of game time at 0.2
    EXPECT_FALSE(shown(gf().LevelCompMsg));
    run(0.2);
    EXPECT_TRUE(shown(gf().LevelCompMsg));
    EXPECT_FALSE(shown(gf().MissionCompletedMsg));
}

TEST_F(FootballLevel, TheClockRunningOutDuringTheLastGoalLosesNothing) {
    open_level(0);
    gf().countgoal = 2;
    gf().goaldetected();
    // The order matters: once the winning goal has started the finish, a failure must be ignored.
    // The coins below show that the win is still paid, and once only.
    gf().LevelFailed();  // the countdown hits zero in the finish
    EXPECT_FALSE(shown(gf().LevelfailMsg));
    run(3.2);
    EXPECT_TRUE(shown(gf().LevelCompMsg));
    EXPECT_EQ(prefs().get_int("Coins", 0), 500);
}

// ---- leaving ---------------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    int level, unlocked;
    bool skip;
    // Where a level follows, the test also derives the goals from it: level_after + 2.
    int unlocked_after, level_after;  // level_after < 0: back to the menu
};

class LeaveTest : public FootballLevel, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, NextAndSkipMoveOnOrGoBackToTheMenu) {
    const LeaveCase c = GetParam();
    open_level(c.level, [c] {
        prefs().set_int("UnlockFootballLevel", c.unlocked);
        // Starts as true so that the menu rows can show it being cleared.
        saved::MainMenu::NextLevel = true;
    });
    if (c.skip) gf().OnLevelSkipped();
    else gf().NextLevel();
    // The scene change takes effect in the following frames, not inside the call.
    frames(2);
    EXPECT_EQ(prefs().get_int("UnlockFootballLevel", -99), c.unlocked_after);
    if (c.level_after < 0) {
        EXPECT_EQ(scene(), "MainMenu");
        EXPECT_FALSE(saved::MainMenu::NextLevel);
        EXPECT_EQ(saved::LevelSelectionHandler::Level_No, c.level);
    } else {
        EXPECT_EQ(scene(), "Football_Mode");
        EXPECT_EQ(saved::LevelSelectionHandler::Level_No, c.level_after);
        EXPECT_EQ(gf().TotalGoal, c.level_after + 2);
        EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    }
}

// NextLevel opens a level by itself: from 3 with 3 open it stores 4 and plays 4. From level 1 with
// 5 open it plays 2 and keeps 5. Once 19 is open it returns to the menu, even from level 4.
// Skipping differs there: from 18 it opens 19 and plays it, and only skipping 19 leads to the
// menu.
INSTANTIATE_TEST_SUITE_P(
    Rules, LeaveTest,
    ::testing::Values(LeaveCase{"NextFromTheHighest", 3, 3, false, 4, 4},
                      LeaveCase{"NextFromAnEarlierLevel", 1, 5, false, 5, 2},
                      LeaveCase{"NextAfterEighteenOpenedNineteen", 18, 19, false, 19, -1},
                      LeaveCase{"NextOnceNineteenIsOpenFromAnyLevel", 4, 19, false, 19, -1},
                      LeaveCase{"SkipEighteen", 18, 18, true, 19, 19},
                      LeaveCase{"SkipNineteen", 19, 19, true, 19, -1},
                      LeaveCase{"SkipAnEarlierLevel", 2, 6, true, 6, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FootballLevel, ANextLevelLoadedFromTheCompletedPanelPlaysAtNormalSpeed) {
    open_level(0);
    gf().LevelCompleted();
    // Long enough for the completed panel to appear, which leaves the scale at 0.01. The level
    // loaded next must not inherit it.
    run(2);
    ASSERT_DOUBLE_EQ(time_scale(), 0.01);
    gf().NextLevel();
    frames(2);
    EXPECT_EQ(gf().TotalGoal, 3);
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
}

// ---- failure, pause and settings ---------------------------------------------------------

TEST_F(FootballLevel, AfterTheCountdownPlayGoesOnWithTheClockStopped) {
    open_level(0);
    Timer& timer = *Timer::timemanager.get();
    // Shortens the countdown so that it ends inside the next 1.1 s.
    timer.time = 1;
    run(1.1);
    EXPECT_TRUE(Timer::timeup);
    EXPECT_TRUE(shown(gf().LevelfailMsg));
    EXPECT_DOUBLE_EQ(time_scale(), 0.01);
    // The message gives way to the failed panel within these 0.45 s, again measured in the
    // player's time and not at the slowed scale.
    run(0.45);
    EXPECT_TRUE(shown(gf().FailedPanel));
    EXPECT_FALSE(shown(gf().LevelfailMsg));
    gf().Level_Resumed();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(shown(gf().FailedPanel));  // it is the scene's watch-video panel too
    for (auto& ui : gf().GameUI) EXPECT_TRUE(shown(ui)) << ui->name();
    // Both the text and the number are kept, so the 2 s that follow show that neither the display
    // nor the time behind it moves.
    const std::string clock = timer.TimeDisplay->text;
    const float left = timer.time;
    run(2);
    EXPECT_EQ(timer.TimeDisplay->text, clock);
    EXPECT_EQ(timer.time, left);
    // The goals still count and win the level.
    gf().countgoal = 2;
    gf().goaldetected();
    run(3.2);
    EXPECT_TRUE(shown(gf().LevelCompMsg));
}

TEST_F(FootballLevel, AGoalLandingUnderTheFailedPanelWinsOncePlayGoesOn) {
    open_level(0);
    gf().countgoal = 1;
    // Fails the level one goal short of its two, before the last shot lands.
    gf().LevelFailed();
    gf().countgoal = 2;  // the last shot was in the air when time ran out
    gf().goaldetected();
    EXPECT_EQ(gf().CountGoalText->text, "2/2");
    // Longer than the 3 s a win normally takes to show. The goal is counted on the label, but the
    // finish waits until play is resumed.
    run(3.5);
    EXPECT_FALSE(shown(gf().LevelCompMsg));
    gf().Level_Resumed();
    run(3.2);
    EXPECT_TRUE(shown(gf().LevelCompMsg));
}

TEST_F(FootballLevel, PauseAndResume) {
    open_level(0);
    gf().Pause();
    EXPECT_DOUBLE_EQ(time_scale(), 0.01);
    EXPECT_TRUE(shown(gf().PausePanel));
    EXPECT_FALSE(shown(gf().MusicSource));
    gf().Resume();
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    EXPECT_FALSE(shown(gf().PausePanel));
    EXPECT_TRUE(shown(gf().MusicSource));
    // With music switched off, Resume must leave the source hidden instead of turning it back on
    // as it did above.
    saved::MainMenu::IsMusicOff = true;
    gf().Pause();
    gf().Resume();
    EXPECT_FALSE(shown(gf().MusicSource));
    // Asks for the bar's own flag, because the pause panel above it is closed again and shown()
    // would give false.
    EXPECT_TRUE(gf().musicbar->active_self());  // on the pause panel
}

TEST_F(FootballLevel, SlidersStoreTheSettingsWhichBecomeVolumesInTheNextLevel) {
    open_level(0, [] {
        prefs().set_float("Sound", 0.4f);
        saved::MainMenu::IsSoundOff = true;
    });
    EXPECT_FLOAT_EQ(gf().SoundSlider->value(), 0.4f);
    // The stored value is turned round: 0.4 gives a volume of 1 - 0.4 = 0.6. With no Music key
    // stored, the volume is 1.
    EXPECT_FLOAT_EQ(gf().SoundSource->get_component<AudioSource>()->volume, 0.6f) << "0 is full volume, 1 silence";
    EXPECT_FLOAT_EQ(gf().MusicSource->get_component<AudioSource>()->volume, 1.0f) << "the default plays";
    EXPECT_FALSE(shown(gf().SoundSource));
    EXPECT_TRUE(gf().soundbar->active_self());
    gf().SoundSlider->set_value(1);  // the slider's binding
    EXPECT_FLOAT_EQ(prefs().get_float("Sound", 0), 1.0f);
    EXPECT_TRUE(gf().IsSoundOff);
    EXPECT_FALSE(shown(gf().SoundSource));
    EXPECT_TRUE(debug_log().contains("Sound off true"));
    // 0.25 is stored but is short of silence, so the music flag stays clear.
    gf().MusicSlider->set_value(0.25f);
    EXPECT_FLOAT_EQ(prefs().get_float("Music", 0), 0.25f);
    EXPECT_FALSE(gf().IsMusicOff);
    EXPECT_FLOAT_EQ(gf().MusicSource->get_component<AudioSource>()->volume, 1.0f);  // not until the next level
    gf().SoundToggle();
    EXPECT_FALSE(saved::MainMenu::IsSoundOff);
    EXPECT_TRUE(shown(gf().SoundSource));
    EXPECT_FALSE(gf().soundbar->active_self());
}

TEST_F(FootballLevel, TheIntroControlAndTheStartButton) {
    open_level(0);
    gf().Initializing();
    EXPECT_TRUE(shown(gf().StartCamera));
    EXPECT_FALSE(shown(gf().Player));
    EXPECT_FALSE(shown(gf().PlayerCamera));
    EXPECT_FALSE(gf().PlayerCanvas->enabled());
    // Puts the interface and both flags into the opposite state, so that each check after
    // Game_Start sees a real change.
    for (auto& ui : gf().GameUI) ui->set_active(false);
    saved::GlobalScripts::GameStarted = false;
    saved::GlobalScripts::timeOver = true;
    gf().Game_Start();
    for (auto& ui : gf().GameUI) EXPECT_TRUE(shown(ui)) << ui->name();
    EXPECT_TRUE(saved::GlobalScripts::GameStarted);
    EXPECT_FALSE(saved::GlobalScripts::timeOver);
    EXPECT_TRUE(shown(gf().MusicSource));
}

TEST_F(FootballLevel, SkipQuestionAndRestart) {
    open_level(4);
    gf().SkipLevelBtn_Method();
    EXPECT_TRUE(shown(gf().skipLevel_Panel));
    EXPECT_DOUBLE_EQ(time_scale(), 0.01);
    gf().skipPanel_YesBtn_click();  // no ad manager: nothing comes of it
    // The reason for the video is stored even though no ad can be played.
    EXPECT_EQ(prefs().get_string("WatchVideoKey", ""), "SkipLevel");
    EXPECT_TRUE(shown(gf().skipLevel_Panel));
    // Time runs normally again although the question is still open; only the No button closes it.
    EXPECT_DOUBLE_EQ(time_scale(), 1.0);
    gf().skipPanel_NoBtn_click();
    EXPECT_FALSE(shown(gf().skipLevel_Panel));
    // A count other than zero, so that the 0 read after the restart proves a fresh start on the
    // same level.
    gf().countgoal = 3;
    gf().Restart();
    frames(2);
    EXPECT_EQ(gf().countgoal, 0);
    EXPECT_EQ(saved::LevelSelectionHandler::Level_No, 4);
}

}  // namespace
