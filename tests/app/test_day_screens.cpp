// The day mode's screens as the window lays them out, with the ad manager's
// banners up: in each state every control on show is inside the frame, clear
// of every other and takes a click at its middle; under a panel nothing of
// the level does.
#include <gtest/gtest.h>

#include <memory>

#include "app/game_types.h"
#include "daymode/ZombieManager.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "tests/app/reachable_controls.h"

using namespace hs;
using testing_screens::expect_all_reachable;

namespace {

class DayScreens : public ::testing::Test {
protected:
    void SetUp() override {
        m_data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        GameOptions go;
        go.data_dir = m_data->path();
        go.assets_dir = std::filesystem::path(HS_SOURCE_DIR) / "assets";
        go.register_types = register_game_types;
        Input::get().reset();
        host = std::make_unique<GameHost>(std::move(go));
        // From the start-up scene, so the ad manager and its banners are there.
        host->launch();
        for (int i = 0; i < 60 * 12 && !host->engine().find("MainPanel"); ++i) host->tick(1.0 / 60);
        host->engine().scenes().load_scene("GamePlay 1");
        run(5);  // the opening, up to the task card
        ASSERT_TRUE(ZombieManager::instance);
    }
    void TearDown() override {
        host.reset();
        Input::get().reset();
        m_data->remove_all();
    }

    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) host->tick(1.0 / 60);
    }
    // Past the bar of an interstitial that is loading, if one is.
    void past_ad_loading() {
        for (int i = 0; i < 60 * 15; ++i) {
            GameObject* loading = host->engine().find("AdsManager/AdLoadingScreen");
            if (!loading || !loading->active_in_hierarchy()) return;
            host->tick(1.0 / 60);
        }
    }
    ZombieManager& zm() { return *ZombieManager::instance.get(); }

    std::unique_ptr<GameHost> host;

private:
    std::unique_ptr<DataFolder> m_data;
};

TEST_F(DayScreens, EveryControlOfEveryStateTakesAClick) {
    zm().time();
    run(1);
    expect_all_reachable(*host, "in play", {"PauseButton"});
    zm().PauseButton();
    run(3);
    past_ad_loading();
    expect_all_reachable(*host, "paused", {"ResumeButton", "HomeButton"}, zm().PauseMenu.get());
    zm().Resume();
    run(1);
    zm().GameLose();
    run(3);
    past_ad_loading();
    ASSERT_TRUE(zm().YouLose->active_in_hierarchy());
    expect_all_reachable(*host, "lost", {}, zm().YouLose.get());
}

TEST_F(DayScreens, TheWinPanelTakesItsClicksAndNothingBehindIt) {
    zm().time();
    run(1);
    zm().levelcomplete();
    run(4);
    past_ad_loading();
    ASSERT_TRUE(zm().YouWin->active_in_hierarchy());
    expect_all_reachable(*host, "won", {}, zm().YouWin.get());
}

}  // namespace
