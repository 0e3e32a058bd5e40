// The family scene's screens as the window lays them out, with the ad
// manager's banners up as they are in play. Level 6 (index 5) starts at the
// wheel, so its opening lays the task card, the opening's Skip and the
// driving controls out together; each state's controls are inside the
// frame, clear of each other and take a click at their middle, and under a
// result panel nothing of the level does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "family/Game_Controller.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "shell/saved_state.h"
#include "tests/app/reachable_controls.h"
#include "tests/common/real_game_test.h"

using namespace hs;
using testing_screens::expect_all_reachable;

namespace {

class FamilyScreens : public test::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        until_main_menu();
        saved::UnlockFamilyLevel.set(5);
        saved::LevelSelectionHandler::Level_No = 5;
        host->engine().scenes().load_scene("GamePlay");
        run(3);  // past the banners' loading
        ASSERT_TRUE(Game_Controller::instance);
    }
    Game_Controller& gc() { return *Game_Controller::instance.get(); }
};

TEST_F(FamilyScreens, TheWheelStartLevelsControlsAndPanelsAllTakeAClick) {
    {
        // The opening's Skip and the card's Start lie clear of the pedals
        // (the big banner that comes with the card lies over the steering).
        SCOPED_TRACE("opening at the wheel");
        host->tick(1.0 / 60);
        std::vector<testing_screens::Control> shown = testing_screens::controls(*host);
        auto find = [&](const std::string& name) -> const testing_screens::Control* {
            for (const auto& c : shown)
                if (c.object->path().ends_with(name)) return &c;
            return nullptr;
        };
        for (const char* upper : {"CutsceneUI/SkipButton", "ObjectivePanel/StartButton"})
            for (const char* pedal : {"GasPedal", "BrakePedal", "Horn", "SteerLeft", "SteerRight"}) {
                const auto *a = find(upper), *b = find(pedal);
                ASSERT_TRUE(a && b) << upper << ", " << pedal;
                EXPECT_FALSE(testing_screens::overlap(a->rect, b->rect)) << upper << " over " << pedal;
            }
    }
    gc().Game_Start();
    run(1);
    expect_all_reachable(*host, "driving", {"PauseButton", "GasPedal", "BrakePedal", "SteerLeft", "SteerRight"});
    gc().Pause();
    run(3);  // the interstitial asked for by the pause
    expect_all_reachable(*host, "paused", {}, gc().PausePanel.get());
    gc().Resume();
    gc().LevelFailed();
    run(4);
    // The interstitial asked for on failing loads behind its bar first.
    for (int i = 0; i < 60 * 15; ++i) {
        GameObject* loading = host->engine().find("AdsManager/AdLoadingScreen");
        if (!loading || !loading->active_in_hierarchy()) break;
        host->tick(1.0 / 60);
    }
    GameObject* failed = gc().watchvideoPanel.get() && gc().watchvideoPanel->active_in_hierarchy()
                             ? gc().watchvideoPanel.get()
                             : gc().FailedPanel.get();
    expect_all_reachable(*host, "failed", {}, failed);
    gc().Level_Resumed();
    run(2);
    gc().LevelCompleted();
    run(5);
    ASSERT_TRUE(gc().CompletedPanel->active_in_hierarchy());
    expect_all_reachable(*host, "completed", {}, gc().CompletedPanel.get());
}

}  // namespace
