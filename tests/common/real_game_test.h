#pragma once
// The real game over a fresh data folder: the project's assets and script
// types, launched at the start-up scene so the ad manager and its banners
// are there, as a player's session has them. For tests that look at the
// game's own screens rather than scenes built in code (game_host_test.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/game_types.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"

namespace hs::test {

class RealGameTest : public ::testing::Test {
protected:
    static constexpr double k_frame = 1.0 / 60;

    void SetUp() override {
        m_data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        GameOptions go;
        go.data_dir = m_data->path();
        go.assets_dir = std::filesystem::path(HS_SOURCE_DIR) / "assets";
        go.register_types = register_game_types;
        Input::get().reset();
        host = std::make_unique<GameHost>(std::move(go));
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

    std::unique_ptr<GameHost> host;

private:
    std::unique_ptr<DataFolder> m_data;
};

}  // namespace hs::test
