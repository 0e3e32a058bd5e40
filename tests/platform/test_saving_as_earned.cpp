// The game host saves progress as it is earned: whatever a frame changes in
// the preference store reaches the file without a save call, and a pause
// hands over what was changed between frames; a crash loses only what no
// frame end or pause has handed over yet.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/platform_types.h"
#include "platform/script.h"
#include "platform/services.h"
#include "tests/common/game_host_test.h"

using namespace hs;

namespace {

// Earns a coin every frame, as a level's scripts would.
struct CoinEarner : Script {
    void update() override { prefs().set_int("Coins", prefs().get_int("Coins") + 1); }
};

class SavingAsEarned : public test::GameHostTest {
protected:
    void register_types() override {
        register_platform_types();
        register_component<CoinEarner>("CoinEarner");
    }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Level", {}, [](Scene& s) { s.create_object("Earner")->add_component<CoinEarner>(); }});
    }
    int coins_after_a_crash() {
        host->crash();
        host->launch_into("Level");
        return prefs().get_int("Coins", -1);
    }
};

}  // namespace

TEST_F(SavingAsEarned, AFramesChangesSurviveACrashWithoutASaveCall) {
    host->launch_into("Level");
    frames(30);
    const int earned = prefs().get_int("Coins");
    ASSERT_GE(earned, 29);
    EXPECT_EQ(coins_after_a_crash(), earned);
}

TEST_F(SavingAsEarned, APauseHandsOverWhatChangedBetweenFrames) {
    host->launch_into("Level");
    frames(1);
    prefs().set_string("Name", "Ann");  // between frames, as a tap does
    host->pause();
    prefs().set_string("Name", "Bob");  // after the pause, no frame ends
    host->crash();
    host->launch_into("Level");
    EXPECT_EQ(prefs().get_string("Name"), "Ann");
}
