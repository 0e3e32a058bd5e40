// The football scene's screens as the window lays them out, with the ad
// manager's banners up as they are in play: in each state every control on
// show is inside the frame, clear of every other, and takes a click (or, the
// shot pad, a press) at its middle; under a panel nothing else does.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "tests/app/reachable_controls.h"
#include "tests/common/real_game_test.h"
#include "app/renderer.h"
#include "football/GamePlay_Football.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/pointer_control.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shell/saved_state.h"

using namespace hs;

namespace {

class FootballScreens : public test::RealGameTest {
protected:
    void SetUp() override {
        RealGameTest::SetUp();
        until_main_menu();
        saved::LevelSelectionHandler::Level_No = 3;
        host->engine().scenes().load_scene("Football_Mode");
        run(3);  // past the banners' loading
        ASSERT_TRUE(GamePlay_Football::instance);
    }
    GamePlay_Football& gf() { return *GamePlay_Football::instance.get(); }

    void expect_all_reachable(const char* state, const std::vector<std::string>& must, const Ref<GameObject>& panel = {}) {
        testing_screens::expect_all_reachable(*host, state, must, panel.get());
    }
};

TEST_F(FootballScreens, EveryControlOfEveryStateTakesAClick) {
    expect_all_reachable("in play", {"PauseButton", "SkipLevelButton", "ShotPad"});
    gf().Pause();
    run(3);  // the interstitial asked for by the pause
    expect_all_reachable("paused", {"SoundSlider", "MusicSlider", "SoundButton", "MusicButton", "ResumeButton",
                                    "HomeButton"},
                         gf().PausePanel);
    gf().Resume();
    gf().SkipLevelBtn_Method();
    expect_all_reachable("skip question", {"YesButton", "NoButton"}, gf().skipLevel_Panel);
    gf().skipPanel_NoBtn_click();
    gf().LevelFailed();
    run(4);
    expect_all_reachable("failed", {"ResumeButton", "RestartButton", "HomeButton"}, gf().FailedPanel);
    gf().Level_Resumed();
    run(3);
    expect_all_reachable("playing on", {"PauseButton", "ShotPad"});
    gf().LevelCompleted();
    run(4);
    expect_all_reachable("completed", {"NextButton", "RestartButton", "HomeButton"}, gf().CompletedPanel);
}

}  // namespace
