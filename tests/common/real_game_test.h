#pragma once
// The real game over a fresh data folder: the project's assets and script
// types, launched at the start-up scene so the ad manager and its banners
// are there, as a player's session has them. For tests that look at the
// game's own screens rather than scenes built in code (game_host_test.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/game_types.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "tests/common/real_game_options.h"

namespace hs::test {

class RealGameTest : public ::testing::Test {
protected:
    static constexpr double k_frame = 1.0 / 60;

    void SetUp() override {
        m_data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        Input::get().reset();
        host = std::make_unique<GameHost>(real_game_options(m_data->path()));
        host->launch();
    }
    void TearDown() override {
        host.reset();
        Input::get().reset();
        m_data->remove_all();
    }

    // Frames until the start-up scene has handed over to the main menu
    // (at most 12 s).
    void until_main_menu() {
        for (int i = 0; i < 60 * 12 && !host->engine().find("MainPanel"); ++i) host->tick(k_frame);
    }
    void run(double seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) host->tick(k_frame);
    }
    // n frames, fewer if the game quits.
    void ticks(int n) {
        for (int i = 0; i < n && host->running(); ++i) host->tick(k_frame);
    }
    // Frames until the condition holds, at most `seconds` of game time.
    bool tick_until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i <= int(seconds / k_frame); ++i) {
            if (done()) return true;
            host->tick(k_frame);
        }
        return done();
    }
    bool scene_is(const char* name) const {
        Scene* s = host->engine().scenes().active_scene();
        return s && s->name() == name;
    }

    std::unique_ptr<GameHost> host;

private:
    std::unique_ptr<DataFolder> m_data;
};

}  // namespace hs::test
