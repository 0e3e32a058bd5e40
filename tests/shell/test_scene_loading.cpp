// Scene loading: the held activation behind the level list's bar, the
// progress bar that follows the engine's load, loads at once by any letter
// case and by build index, and the two splashes on their own (no ad manager).
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "platform/engine.h"
#include "shell/LoadScene.h"
#include "shell/SplashScreen.h"
#include "shell/saved_state.h"
#include "shell/splash.h"
#include "tests/shell/game_fixture.h"

using namespace hs;

namespace {

// Plays the level list's part of the held load: the play button, then the
// bar every frame.
class HeldList : public Script {
public:
    Ref<Image> bar;
    std::shared_ptr<SceneLoad> load;
    bool IsLoading = false;
    // The load is kept in a member because update() passes it on in later frames; IsLoading is
    // raised last, once there is a load to pass.
    void Play() {
        load = LoadScene::StartHeld("Other", *bar);
        IsLoading = true;
    }
    void update() override {
        // FillHeld's result becomes the flag, so the calls stop after the first frame in which it
        // returns false.
        if (IsLoading) IsLoading = LoadScene::FillHeld(*bar, *load, engine().time().delta_time);
    }
    static void describe(ComponentType<HeldList>& t) { t.operation("Play", &HeldList::Play); }
};

// The day-mode list's part of the progress-bar load; what the bar was given
// outlives the scene.
std::vector<float>& bar_values() {
    // A function-local static lives as long as the process, so a test has to clear it before use
    // or it sees the values of an earlier one.
    static std::vector<float> v;
    return v;
}
class ProgressList : public Script {
public:
    Ref<GameObject> loading;
    void Go() {
        // The load runs as a routine over several frames; the callback stands in for the bar and
        // records each value it is given.
        start_routine("Loading", LoadScene::Loading(loading, "Other", [](float v) { bar_values().push_back(v); }));
    }
    static void describe(ComponentType<ProgressList>& t) { t.operation("Go", &ProgressList::Go); }
};

int& awakes() {
    static int n = 0;
    return n;
}
class AwakeCounter : public Script {
public:
    // Counts built instances across scenes, which shows whether a reload really made new objects.
    void awake() override { ++awakes(); }
    static void describe(ComponentType<AwakeCounter>&) {}
};

class SceneLoading : public test::GameFixture {
public:
    SceneLoading() {
        register_extra = [] {
            register_component<HeldList>("HeldList");
            register_component<ProgressList>("ProgressList");
            register_component<AwakeCounter>("AwakeCounter");
        };
    }

protected:
    std::string scene_name() { return engine().scenes().active_scene()->name(); }
    // Frames of dt until the scene is no longer "Test"; the real seconds that took.
    double seconds_until_scene_changes(double dt, double limit) {
        // Counts the time asked for, not the wall clock. On reaching the limit it returns as well,
        // so callers check the scene name to tell a change from a time-out.
        double t = 0;
        while (scene_name() == "Test" && t < limit) {
            host->tick(dt);
            t += dt;
        }
        return t;
    }
};

// ---- held activation ----------------------------------------------------------------

class HeldActivation : public SceneLoading, public ::testing::WithParamInterface<double> {};

// Runs once per frame rate, since the time to fill is summed from frame steps and must not depend
// on their size.
TEST_P(HeldActivation, TheLevelNeverShowsBeforeTheBarIsFull) {
    const double fps = GetParam();
    Image* bar = nullptr;
    HeldList* list = nullptr;
    launch([&](Scene& s) {
        GameObject* img = s.create_object("LoadingImg");
        bar = img->add_component<Image>();  // a fresh image reads full: the start must empty it
        list = s.create_object("List")->add_component<HeldList>();
        list->bar = bar;
    });
    list->Play();
    EXPECT_EQ(bar->fill_amount(), 0.0f);
    // The engine has the scene ready after two frames; it stays held back.
    const double shown_after = seconds_until_scene_changes(1.0 / fps, 12);
    EXPECT_EQ(scene_name(), "Other");
    // The 1e-9 absorbs rounding from adding 1/fps many times; without it a load that is exactly on
    // time could count as early.
    EXPECT_GE(shown_after, LoadScene::HeldSeconds - 1e-9) << "at " << fps << " fps";
    // Two frames of delay are allowed for the switch after the bar fills: 0.2 s at 10 fps, about
    // 0.014 s at 144 fps.
    EXPECT_LE(shown_after, LoadScene::HeldSeconds + 2.0 / fps + 1e-9) << "at " << fps << " fps";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, HeldActivation, ::testing::Values(144.0, 60.0, 30.0, 10.0));

TEST_F(SceneLoading, HeldBarIsHalfFullAfterFiveSeconds) {
    Image* bar = nullptr;
    HeldList* list = nullptr;
    launch([&](Scene& s) {
        bar = s.create_object("LoadingImg")->add_component<Image>();
        list = s.create_object("List")->add_component<HeldList>();
        list->bar = bar;
    });
    list->Play();
    seconds(5);
    // Half a bar in five seconds means ten for the whole; the tolerance of 0.002 is then 0.02 s of
    // filling.
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 0.002f);
    EXPECT_TRUE(list->IsLoading);
    // The load has finished its own work by now, and this flag alone keeps the new scene from
    // taking over.
    EXPECT_FALSE(list->load->allow_scene_activation);
    EXPECT_FLOAT_EQ(list->load->progress(), LoadScene::LoadedProgress) << "loaded, waiting for the bar";
}

// ---- progress bar -------------------------------------------------------------------

TEST(ProgressBar, ReadsProgressOverNineTenthsWithinZeroToOne) {
    struct Case {
        float progress, bar;
    };
    // The bar is progress / 0.9, clamped: 0.45 / 0.9 = 0.5, while 1 / 0.9 = 1.11 is cut to 1 and
    // -0.1 is raised to 0.
    for (Case c : {Case{0, 0}, Case{0.1f, 0.1111f}, Case{0.45f, 0.5f}, Case{0.9f, 1}, Case{1, 1}, Case{-0.1f, 0}})
        EXPECT_NEAR(LoadScene::BarValue(c.progress), c.bar, 1e-4f) << "progress " << c.progress;
}

TEST_F(SceneLoading, ProgressLoadShowsThePanelWaitsThenFollowsTheLoad) {
    // The list is shared by the whole process, and the test below relies on it being empty until
    // the load starts.
    bar_values().clear();
    GameObject* panel = nullptr;
    ProgressList* list = nullptr;
    launch([&](Scene& s) {
        panel = s.create_object("loading");
        panel->set_active(false);
        list = s.create_object("List")->add_component<ProgressList>();
        list->loading = panel;
    });
    frames(1);
    list->Go();
    // Checked before another frame runs: the routine must show the panel as soon as it is started,
    // ahead of its first wait.
    EXPECT_TRUE(panel->active_self());
    // Stops 0.05 s short of the wait's end, so neither a bar value nor a scene change may have
    // happened yet.
    seconds(1.45);
    EXPECT_EQ(scene_name(), "Test") << "the load starts only after 1.5 s";
    EXPECT_TRUE(bar_values().empty());
    seconds_until_scene_changes(1.0 / 60, 1);
    EXPECT_EQ(scene_name(), "Other");
    ASSERT_FALSE(bar_values().empty());
    for (float v : bar_values()) EXPECT_LE(v, 1.0f);
    EXPECT_FLOAT_EQ(bar_values().back(), 1.0f) << "the engine's 0.9 fills the bar";
}

// ---- at once ------------------------------------------------------------------------

TEST_F(SceneLoading, LoadSceneNameIgnoresLetterCaseAndActsAtTheEndOfTheFrame) {
    GameObject* loader = nullptr;
    launch([&](Scene& s) { loader = s.create_object("Loader"); });
    auto* load = loader->add_component<LoadScene>();
    const Value name = Value::of_text("oTHER");
    // Calls the operation by its registered name with a boxed argument, so the registration is
    // tested along with the load. The scene is registered as "Other".
    ASSERT_TRUE(engine().call_operation(*load, "LoadSceneName", &name));
    EXPECT_EQ(scene_name(), "Test") << "the caller's frame finishes first";
    frames(1);
    EXPECT_EQ(scene_name(), "Other");
}

TEST_F(SceneLoading, ReloadActiveBuildsTheSameSceneAfresh) {
    awakes() = 0;
    // The fixture keeps this builder and runs it again whenever "Test" is built, so a count of two
    // proves a second build and not merely an unchanged scene name.
    launch([](Scene& s) { s.create_object("Counter")->add_component<AwakeCounter>(); });
    EXPECT_EQ(awakes(), 1);
    LoadScene::ReloadActive();
    frames(1);
    EXPECT_EQ(scene_name(), "Test");
    EXPECT_EQ(awakes(), 2);
}

TEST_F(SceneLoading, UnknownSceneNameIsAClearError) {
    launch();
    // Caught by hand because the message matters: it must quote the name that was not found.
    try {
        LoadScene::Now("Nowhere");
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Nowhere\""));
    }
}

// ---- the splashes without an ad manager --------------------------------------------

class Splashes : public SceneLoading {
protected:
    void launch_with(std::function<void(Scene&)> scene) {
        launch(std::move(scene));
        // The fixture has no "MainMenu" scene. Registering it after the launch is early enough, as
        // the splashes ask for it only after five seconds.
        engine().scenes().register_scene({"MainMenu", {}, [](Scene&) {}});
    }
};

TEST_F(Splashes, SplashReachesTheMenuAfterFiveSecondsWithoutAnAdManager) {
    launch_with([](Scene& s) { s.create_object("Splash")->add_component<splash>(); });
    // The two waits bracket the five seconds: 4.9 s is still too early and 5.05 s is past it.
    seconds(4.9);
    EXPECT_EQ(scene_name(), "Test");
    EXPECT_FALSE(saved::ShowAdsNow.present()) << "no ad manager, no ad settings";
    seconds(0.15);
    EXPECT_EQ(scene_name(), "MainMenu");
    for (const LogLine& l : log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

TEST_F(Splashes, SplashScreenHidesThePictureAndLoadsTheMenuAfterFiveSeconds) {
    GameObject* picture = nullptr;
    launch_with([&](Scene& s) {
        picture = s.create_object("SplashPicture");
        // The picture is handed over through the component's field while the scene is being built,
        // before the script's first frame.
        s.create_object("Splash")->add_component<SplashScreen>()->splash = picture;
    });
    seconds(4.9);
    EXPECT_EQ(scene_name(), "Test");
    EXPECT_TRUE(picture->active_self());
    seconds(0.15);
    EXPECT_EQ(scene_name(), "MainMenu");
}

}  // namespace
