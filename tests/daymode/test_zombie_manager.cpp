// The day-mode level controller on small day scenes built in code: which
// level a stored number starts, the saved progress of a win, one outcome per
// level, where next and skip lead, the sound settings, and the finish and
// skip-off volumes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "daymode/LevelComplete.h"
#include "daymode/ZombieManager.h"
#include "daymode/daymode_types.h"
#include "daymode/skipbuttonoff.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/media.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/saved_state.h"
#include "tests/common/family_scene_types.h"
#include "tests/common/game_host_test.h"
#include "world/Timer1.h"

namespace hs::test {
namespace {

// One tick of game time; frames() and seconds() count in it.
constexpr double k_frame = 1.0 / 60;

// The parts of a day scene the controller drives.
struct DayScene {
    ZombieManager* z = nullptr;
    std::vector<GameObject*> levels, spawns;
    GameObject *player = nullptr, *controls = nullptr, *pause = nullptr, *skip = nullptr;
    GameObject *pauseMenu = nullptr, *win = nullptr, *lose = nullptr, *skipPanel = nullptr, *loading = nullptr;
    GameObject* card = nullptr;
    Text* objective = nullptr;
    AudioSource *sound = nullptr, *music = nullptr;
    Slider *soundSlider = nullptr, *musicSlider = nullptr;
    Timer1* clock = nullptr;
    Text* clockText = nullptr;

    // The index of the one active level object, -1 when none is active. Two at once give -2, so a
    // scene that fails to hide a level cannot pass for showing the right one.
    int shown_level() const {
        int found = -1;
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i]->active_self()) {
                if (found >= 0) return -2;  // more than one
                found = int(i);
            }
        return found;
    }
};

// How many of each part build() makes. The tests fill it by position, {7, 7, 3} being levels,
// spawns and objectives, so a new order of the fields would silently change their cases.
struct Shape {
    int levels = 7;
    int spawns = 7;
    int objectives = 7;
    bool clock = false;
};

// Opens day scenes over a store each test prepares. d is filled anew by build() whenever "GamePlay
// 1" is loaded, so after a restart or a next level it points into the new scene; until that load
// has happened it still shows the old one.
class DayModeTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        // Cleared after the base set-up, so that warnings() counts only what the test itself
        // causes.
        debug_log().clear();
    }
    void register_types() override {
        register_family_scene_types();
        register_daymode_types();
    }
    void register_scenes(SceneManager& scenes) override {
        // The builder runs at every load and reads m_shape at that time, which is why open() sets
        // the shape before loading.
        scenes.register_scene({"GamePlay 1", {}, [this](Scene& s) { d = build(s, m_shape); }});
        // One object is enough for the menu, as the tests look only at which scene is active.
        scenes.register_scene({"MainMenu", {}, [](Scene& s) { s.create_object("Menu"); }});
    }

    // Opens the day scene over a fresh store holding the given level number
    // and what `before` stores; its scripts have had their first frame.
    void open(std::optional<int> current, Shape shape = {}, std::function<void()> before = {}) {
        // A test may call open() several times. The game quits before its store files are deleted,
        // and the journal files go too, since SQLite would apply a leftover journal to the next
        // database of that name.
        if (host->running()) host->quit();
        for (const char* f : {"prefs.db", "prefs.db-journal", "prefs.db-wal"})
            std::filesystem::remove(data->path() / f);
        m_shape = shape;
        // Emptied so that the check of d.z at the end proves that this load built a scene, and not
        // an earlier one.
        d = {};
        // The menu comes first so that the store can be filled before the day scene's scripts read
        // it. Without a current level the key stays unset, as on a first entry.
        host->launch_into("MainMenu");
        if (current) saved::CurrentLevel.set(*current);
        if (before) before();
        engine().scenes().load_scene("GamePlay 1");
        frames(2);
        // A failed ASSERT leaves only open(); the calling test goes on.
        ASSERT_NE(d.z, nullptr);
    }

    // Builds the scene and wires the controller by hand. The initial states matter: what the
    // controller should show starts hidden and what it should hide starts shown, so that each
    // change a test sees is the controller's doing.
    static DayScene build(Scene& s, const Shape& shape) {
        DayScene d;
        auto make = [&](const std::string& name, bool active, GameObject* parent = nullptr) {
            GameObject* o = s.create_object(name, parent);
            o->set_active(active);
            return o;
        };
        GameObject* controller = s.create_object("DayController");
        GameObject* levels = s.create_object("Levels");
        // All start inactive, so shown_level() is -1 until the controller picks one.
        for (int i = 0; i < shape.levels; ++i) d.levels.push_back(make("Day" + std::to_string(i), false, levels));
        GameObject* spawns = s.create_object("SpawnPoints");
        for (int i = 0; i < shape.spawns; ++i) {
            GameObject* p = make("Spawn" + std::to_string(i), true, spawns);
            // Each spawn point has a place and a heading of its own, so a wrong choice shows:
            // Spawn3 is at (3, 0, -6) and turned by 30 degrees.
            p->set_position({float(i), 0, -2.0f * float(i)});
            p->set_euler_angles({0, 10.0f * float(i), 0});
            d.spawns.push_back(p);
        }
        d.player = make("Player", true);
        // Far from every spawn point, so that a player who was not moved can be told from one put
        // at any of them.
        d.player->set_position({50, 0, 50});
        d.controls = make("Controls", true);
        d.pause = make("Pause", true);
        d.skip = make("Skip", true);
        d.pauseMenu = make("PauseMenu", false);
        d.win = make("YouWin", false);
        d.lose = make("YouLose", false);
        d.skipPanel = make("SkipPanel", false);
        d.loading = make("Loading", false);
        d.card = make("Card", false);
        d.objective = make("Objective", true, d.card)->add_component<Text>();
        d.sound = make("Sound", true)->add_component<AudioSource>();
        d.music = make("Music", true)->add_component<AudioSource>();
        d.soundSlider = make("SoundSlider", true, d.pauseMenu)->add_component<Slider>();
        d.musicSlider = make("MusicSlider", true, d.pauseMenu)->add_component<Slider>();

        ZombieManager* z = d.z = controller->add_component<ZombieManager>();
        z->Levels = levels;
        z->PlayerSpawnPositions = spawns;
        // The text carries its index, so the objective shown tells which entry was read.
        for (int i = 0; i < shape.objectives; ++i) z->LongObjectiveArray.push_back("task " + std::to_string(i));
        z->LongObjectiveText = d.objective;
        z->objpanel = d.card;
        z->Player = d.player;
        z->FPS_Controls = d.controls;
        z->Pausebtn = d.pause;
        z->Skipbtn = d.skip;
        z->PauseMenu = d.pauseMenu;
        z->YouWin = d.win;
        z->YouLose = d.lose;
        z->skippan = d.skipPanel;
        z->loading = d.loading;
        z->slider = make("Bar", true, d.loading)->add_component<Slider>();
        z->SoundSource = d.sound;
        z->MusicSource = d.music;
        z->SoundSlider = d.soundSlider;
        z->MusicSlider = d.musicSlider;

        if (shape.clock) {
            // After the controller, as in the scene: the clock reads its level.
            d.clock = s.create_object("Clock")->add_component<Timer1>();
            d.clockText = s.create_object("ClockText")->add_component<Text>();
            d.clock->TimeDisplay = d.clockText;
            // Level n gets 5 + n seconds, a different time for each, so the clock's value proves
            // which entry it took.
            d.clock->LevelsTime = {5, 6, 7, 8, 9, 10, 11};
            // The link from the clock to the controller goes by the script's and the operation's
            // names, so renaming either in the code breaks the loss by timeout without a compile
            // error.
            Binding lose;
            lose.target = controller;
            lose.script = "ZombieManager";
            lose.operation = "GameLose";
            d.clock->onTimeUp.push_back(lose);
        }
        return d;
    }

    // Stops early when the game quits. The ticks are frame time, so they go on even while the time
    // scale is 0.
    void frames(int n) {
        for (int i = 0; i < n && host->running(); ++i) host->tick(k_frame);
    }
    // Rounds to the nearest frame, so that a product just under a whole number does not lose one:
    // 0.25 s is 15 frames.
    void seconds(double s) { frames(int(s * 60 + 0.5)); }
    double time_scale() { return engine().time().time_scale; }
    std::string scene() { return engine().scenes().active_scene()->name(); }
    // Counts the lines at warning level that contain the text; the same words at another level do
    // not count.
    int warnings(const std::string& needle) {
        int n = 0;
        for (auto& l : debug_log().lines()) n += l.level == LogLevel::Warning && l.text.find(needle) != std::string::npos;
        return n;
    }

    DayScene d;

private:
    Shape m_shape;
};

// ---- set-up ---------------------------------------------------------------------------

TEST_F(DayModeTest, TheStoredLevelPicksTheLevelObjectSpawnPointAndObjective) {
    // In the rows, a number outside the scene's levels falls back to level 0 with a warning. A
    // level that exists but lacks a text or a spawn point is still played, without a warning.
    struct Case {
        const char* what;
        std::optional<int> stored;
        Shape shape;
        int level;          // shown and played
        int spawn;          // -1: the player stays where the scene put her
        const char* text;
        bool warned;
    } cases[] = {
        {"first entry, nothing stored", std::nullopt, {}, 0, 0, "task 0", false},
        {"a middle level", 3, {}, 3, 3, "task 3", false},
        {"the last level", 6, {}, 6, 6, "task 6", false},
        {"one past the last", 7, {}, 0, 0, "task 0", true},
        {"a negative number", -1, {}, 0, 0, "task 0", true},
        {"far out", 99, {}, 0, 0, "task 0", true},
        {"fewer objective texts", 5, {7, 7, 3}, 5, 5, "", false},
        {"fewer spawn points", 5, {7, 3, 7}, 5, -1, "task 5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        debug_log().clear();
        open(c.stored, c.shape);
        EXPECT_EQ(warnings("is not a level of this scene") == 1, c.warned);
        EXPECT_EQ(d.z->CurrentLevel, c.level);
        EXPECT_EQ(d.shown_level(), c.level);
        // Level 5 with only three texts must give an empty objective, not the last text or one
        // left from before.
        EXPECT_EQ(d.objective->text, c.text);
        if (c.spawn >= 0) {
            EXPECT_EQ(d.player->position(), d.spawns[std::size_t(c.spawn)]->position());
            EXPECT_NEAR(d.player->euler_angles().y, d.spawns[std::size_t(c.spawn)]->euler_angles().y, 1e-3);
        } else {
            // Level 5 with three spawn points has none of its own, so the player keeps the place
            // build() gave her.
            EXPECT_EQ(d.player->position(), glm::vec3(50, 0, 50));
        }
    }
}

TEST_F(DayModeTest, ALevelTheSceneLacksIsReportedOnceAndPutRightInTheStore) {
    open(12);
    EXPECT_EQ(warnings("stored CurrentLevel 12 is not a level of this scene (0..6); starting level 0"), 1);
    // The correction is written back, not only used for this run; otherwise the restart below
    // would read 12 again and warn a second time.
    EXPECT_EQ(saved::CurrentLevel.get(), 0);
    EXPECT_EQ(d.shown_level(), 0);
    // The restart finds a sound store: no second warning.
    debug_log().clear();
    engine().scenes().load_scene("GamePlay 1");
    frames(2);
    EXPECT_EQ(warnings("CurrentLevel"), 0);
}

// ---- winning ----------------------------------------------------------------------------

TEST_F(DayModeTest, WinningSavesProgressByTheCompletedLevelRule) {
    // completed is the highest level won before, -1 for nothing stored. The rows follow one rule:
    // a win of a level above it raises it by exactly one, any other win leaves it. From 1, winning
    // level 4 gives 2; from 4, winning level 2 leaves 4. Mode 2 opens when the result is the
    // scene's last level, index 6 of seven or 4 of five, even if that level had been won before.
    struct Case {
        const char* what;
        int levels, completed, current;
        int completed_after;
        bool football_open;
    } cases[] = {
        {"the first win", 7, -1, 0, 0, false},
        {"the next level in order", 7, 2, 3, 3, false},
        {"an earlier level again", 7, 4, 2, 4, false},
        {"levels skipped on the way count one step", 7, 1, 4, 2, false},
        {"the last level", 7, 5, 6, 6, true},
        {"the last level again: never past the last", 7, 6, 6, 6, true},
        {"the last of five", 5, 3, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.current, {c.levels, c.levels, c.levels}, [&] {
            // The key is left unset for -1, so the first win is tested against the store's
            // default.
            if (c.completed >= 0) saved::CompletedM3.set(c.completed);
        });
        d.z->levelcomplete();
        EXPECT_EQ(saved::CompletedM3.get(), c.completed_after);
        EXPECT_EQ(saved::UnlockMode.get(2), c.football_open ? 1 : 0);
        // the win panel comes 0.2 s later, over a stopped game
        EXPECT_FALSE(d.win->active_self());
        // The progress is saved at the call, but the level's own flag only when the panel comes.
        // That flag is numbered one higher than the level: winning level 0 sets Level 1.
        EXPECT_EQ(saved::Level.get(c.current + 1), 0);
        seconds(0.25);
        EXPECT_TRUE(d.win->active_self());
        EXPECT_FALSE(d.player->active_self());
        EXPECT_EQ(time_scale(), 0);
        EXPECT_EQ(saved::Level.get(c.current + 1), 1);
    }
}

TEST_F(DayModeTest, ALevelEndsOnceWhateverCallsFollow) {
    // Two finishes in a row count once.
    open(0);
    // The calls come both before and after the win panel appears, since the guard has to hold in
    // either state.
    d.z->levelcomplete();
    d.z->levelcomplete();
    seconds(0.3);
    d.z->levelcomplete();
    EXPECT_EQ(saved::CompletedM3.get(), 0);
    // A win is not lost afterwards.
    d.z->GameLose();
    seconds(2);
    EXPECT_FALSE(d.lose->active_self());
    EXPECT_FALSE(d.z->gameLose);

    // A loss is not won afterwards, and its panel comes once.
    open(0);
    // A loss takes the controls and the pause button at once, but the player stays until the panel
    // appears; 1.6 s covers that delay. Unlike a win it leaves the time scale at 1.
    d.z->GameLose();
    EXPECT_FALSE(d.controls->active_self());
    EXPECT_FALSE(d.pause->active_self());
    EXPECT_TRUE(d.player->active_self());
    d.z->GameLose();
    d.z->levelcomplete();
    seconds(1.6);
    EXPECT_TRUE(d.lose->active_self());
    EXPECT_FALSE(d.player->active_self());
    EXPECT_TRUE(d.z->gameLose);
    EXPECT_FALSE(d.win->active_self());
    EXPECT_EQ(saved::CompletedM3.get(), -1);
    EXPECT_EQ(time_scale(), 1);
    // Hidden by hand, because a second showing could not be noticed while the panel is still up.
    d.lose->set_active(false);
    d.z->GameLose();
    seconds(2);
    EXPECT_FALSE(d.lose->active_self());
}

TEST_F(DayModeTest, TheClockRunningOutLosesTheLevelAndAWinStopsIt) {
    open(2, {.clock = true});
    // Entry 2 of LevelsTime (5, 6, 7, ...) is 7, so the clock has read the controller's level.
    EXPECT_FLOAT_EQ(d.clock->time, 7);
    d.z->time();
    EXPECT_TRUE(Timer1::GameStarted);
    // Just past the 7 s of the level; the loss panel then needs its own delay, waited for below.
    seconds(7.1);
    EXPECT_TRUE(Timer1::timeup);
    EXPECT_FALSE(d.pause->active_self());
    seconds(1.6);
    EXPECT_TRUE(d.lose->active_self());

    // A won level's clock stops, even once the game runs on under the panel.
    open(2, {.clock = true});
    // After 1 s of the 7 the level is won. timeup is static and still true from the first half, so
    // finding it false at the end also shows that the new scene put it back.
    d.z->time();
    seconds(1);
    d.z->levelcomplete();
    seconds(0.3);
    // The win stops game time, which would hold the clock by itself. With time running again for 8
    // s, more than the 6 s left, only a clock that was really stopped stays silent.
    engine().set_time_scale(1);
    seconds(8);
    EXPECT_FALSE(Timer1::timeup);
    EXPECT_FALSE(d.lose->active_self());
    EXPECT_TRUE(d.win->active_self());
}

// ---- where next and skip lead -----------------------------------------------------------

TEST_F(DayModeTest, NextLoadsTheNextLevelOrGoesBackToTheMenu) {
    // The menu follows the scene's last level and also any level past 5. The two differ in the
    // store: level 6 of nine still stores 7 before going to the menu, while a last level keeps its
    // own number.
    struct Case {
        const char* what;
        int levels, current;
        bool to_menu;
        int stored_after;
    } cases[] = {
        {"the first level", 7, 0, false, 1},
        {"level 5 still loads level 6", 7, 5, false, 6},
        {"the last level", 7, 6, true, 6},
        {"past level 5 with more levels", 9, 6, true, 7},
        {"the last of five", 5, 4, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.current, {c.levels, c.levels, c.levels});
        d.z->levelcomplete();
        seconds(0.3);
        d.z->Next();
        // The win had set the scale to 0; it has to be back at 1 for whatever is loaded next.
        EXPECT_EQ(time_scale(), 1);
        EXPECT_FALSE(d.win->active_self());
        EXPECT_EQ(saved::CurrentLevel.get(), c.stored_after);
        EXPECT_EQ(saved::MainMenu::NextLevel, c.to_menu);
        if (c.to_menu) {
            // The way to the menu has no loading bar, so one frame is enough.
            frames(1);
            EXPECT_EQ(scene(), "MainMenu");
        } else {
            EXPECT_TRUE(d.loading->active_self());
            // The next number is already stored while the old scene still runs behind the bar. At
            // 1.4 s d must be the old scene and at 1.9 s the rebuilt one, which puts the change
            // between the two.
            seconds(1.4);
            EXPECT_EQ(d.z->CurrentLevel, c.current);  // still the old scene behind the bar
            seconds(0.5);
            EXPECT_EQ(d.z->CurrentLevel, c.current + 1);
            EXPECT_EQ(d.shown_level(), c.current + 1);
        }
    }
}

TEST_F(DayModeTest, SkipApprovalLoadsTheNextLevelButNeverPastTheLast) {
    open(3);
    // The new number is stored at the call; the 2 s let the loading bar finish and the scene be
    // built again.
    d.z->skipapprove();
    EXPECT_EQ(saved::CurrentLevel.get(), 4);
    seconds(2);
    EXPECT_EQ(d.shown_level(), 4);

    open(6);
    d.z->skipapprove();
    frames(1);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_TRUE(saved::MainMenu::NextLevel);
    EXPECT_EQ(saved::CurrentLevel.get(), 6);
    // Winning the last level opens mode 2, skipping it does not.
    EXPECT_EQ(saved::UnlockMode.get(2), 0);
}

TEST_F(DayModeTest, TheSkipQuestionAsksForTheRewardedAdAndNoClosesIt) {
    open(1);
    d.z->Skip();
    EXPECT_TRUE(d.skipPanel->active_self());
    d.z->skipPanel_NoBtn_click();
    EXPECT_FALSE(d.skipPanel->active_self());
    // Checked by presence and not by value, so that even an empty entry written by No would be
    // caught.
    EXPECT_FALSE(saved::WatchVideoKey.present());
    d.z->Skip();
    d.z->skipPanel_YesBtn_click();
    EXPECT_FALSE(d.skipPanel->active_self());
    // Yes only records what the video is for. The level number must not move yet: that is the work
    // of skipapprove().
    EXPECT_EQ(saved::WatchVideoKey.get(), "SkipLevelDay");
    // Without the ad manager nothing is shown and the level goes on.
    EXPECT_EQ(saved::CurrentLevel.get(), 1);
    EXPECT_EQ(scene(), "GamePlay 1");
}

// ---- sound and music --------------------------------------------------------------------

// The sliders mean what the stored settings mean everywhere: 0, the default,
// is on at full volume and 1 is off, so a fresh install hears the day mode.
TEST_F(DayModeTest, TheStoredSoundAndMusicHoldFromTheLevelsStart) {
    // The volume is 1 minus the stored number: 0.3 gives 0.7 and 0.6 gives 0.4. At 1 the source's
    // whole object is switched off. Sound and music differ in two of the rows, so a mix-up of the
    // two settings would show.
    struct Case {
        float sound, music;
        bool sound_shown, music_shown;
        float sound_volume, music_volume;
    } cases[] = {{0, 0, true, true, 1, 1}, {0.3f, 1, true, false, 0.7f, 0}, {1, 0.6f, false, true, 0, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        // Stored before the scene loads, so the values reach the sliders and sources through the
        // controller's set-up and not through its slider handlers.
        open(0, {}, [&] {
            saved::Sound.set(c.sound);
            saved::Music.set(c.music);
        });
        EXPECT_FLOAT_EQ(d.soundSlider->value(), c.sound);
        EXPECT_FLOAT_EQ(d.musicSlider->value(), c.music);
        EXPECT_FLOAT_EQ(d.sound->volume, c.sound_volume);
        EXPECT_FLOAT_EQ(d.music->volume, c.music_volume);
        EXPECT_EQ(d.sound->game_object().active_self(), c.sound_shown);
        EXPECT_EQ(d.music->game_object().active_self(), c.music_shown);
        EXPECT_EQ(d.z->IsSoundOff, !c.sound_shown);
        EXPECT_EQ(d.z->IsMusicOff, !c.music_shown);
        // setting up is not a move of the slider: nothing is stored or logged
        EXPECT_FALSE(debug_log().contains("Sound off"));
    }
}

TEST_F(DayModeTest, MovingTheSlidersTurnsTheVolumeDownTowardsOff) {
    open(0);
    // The order matters: the 0.5 after the 1 checks that a source whose object was switched off
    // comes back.
    struct Step {
        float value, volume;
        bool shown;
    } steps[] = {{0.25f, 0.75f, true}, {0, 1, true}, {1, 0, false}, {0.5f, 0.5f, true}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.value);
        d.soundSlider->set_value(st.value);
        // The handler is called by hand with the slider it should read, so the test does not rest
        // on any link between the two in the scene.
        d.z->Sound(d.soundSlider);
        d.musicSlider->set_value(st.value);
        d.z->Music(d.musicSlider);
        EXPECT_FLOAT_EQ(d.sound->volume, st.volume);
        EXPECT_FLOAT_EQ(d.music->volume, st.volume);
        EXPECT_EQ(d.sound->game_object().active_self(), st.shown);
        EXPECT_EQ(d.music->game_object().active_self(), st.shown);
        // What is stored is the slider's position, not the volume: 0.25 is kept as 0.25 although
        // the volume is 0.75. Storing the volume would turn the setting round at the next start.
        EXPECT_FLOAT_EQ(saved::Sound.get(), st.value) << "the stored value keeps its meaning";
    }
}

// ---- the volumes ----------------------------------------------------------------------------

TEST_F(DayModeTest, FinishAndSkipOffVolumesAnswerOnlyThePlayer) {
    open(0);
    Scene& s = *engine().scenes().active_scene();
    GameObject* volume = s.create_object("Finish");
    // Both scripts sit on one object and their trigger handlers are called directly, so no physics
    // or movement is needed to enter the volume.
    auto* finish = volume->add_component<LevelComplete>();
    auto* off = volume->add_component<skipbuttonoff>();
    off->skipbtn = d.skip;
    GameObject* ball = s.create_object("Ball");
    ball->set_tag("Ball");
    GameObject* hand = s.create_object("Hand");
    hand->set_tag("Hand");
    for (GameObject* other : {ball, hand}) {
        finish->on_trigger_enter(*other);
        off->on_trigger_enter(*other);
    }
    // The win panel comes 0.2 s after a finish, so looking at once would miss a win set off by the
    // ball or the hand.
    seconds(0.3);
    EXPECT_FALSE(d.win->active_self());
    EXPECT_TRUE(d.skip->active_self());
    // A new object, not the controller's Player, so it is the tag that must decide.
    GameObject* mother = s.create_object("Mother");
    mother->set_tag("Player");
    off->on_trigger_enter(*mother);
    // The skip button goes at once and is checked before the finish is entered, so its hiding
    // cannot be the win's doing.
    EXPECT_FALSE(d.skip->active_self());
    finish->on_trigger_enter(*mother);
    seconds(0.3);
    EXPECT_TRUE(d.win->active_self());
}

}  // namespace
}  // namespace hs::test
