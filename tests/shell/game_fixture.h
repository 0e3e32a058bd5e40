#pragma once
// A running game over a fresh data folder and a small assets folder: the
// test builds its scene in code; the ad settings are the game's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/platform_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "tests/common/game_host_test.h"

namespace hs::test {

class GameFixture : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        host->fake_device()->set_date(LocalDate{2024, 5, 17});
    }
    void register_types() override {
        register_platform_types();
        if (register_extra) register_extra();
        register_shell_types();
        register_services_types();
    }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Test", {}, [this](Scene& s) {
                                   if (build) build(s);
                               }});
        scenes.register_scene({"Other", {}, [](Scene&) {}});
    }
    // The ad settings are the game's own file.
    void prepare_assets(DataFolder& dir) override {
        std::filesystem::create_directories(dir.path() / "settings");
        std::filesystem::copy_file(std::filesystem::path(HS_SOURCE_DIR) / "assets/settings/AdSetting.json",
                                   dir.path() / "settings/AdSetting.json");
    }

    void launch(std::function<void(Scene&)> scene = {}) {
        build = std::move(scene);
        host->launch_into("Test");
    }
    Services& services() { return host->services(); }
    const Log& log() const { return debug_log(); }

    std::function<void()> register_extra;  // set before SetUp() runs, in the constructor
    std::function<void(Scene&)> build;
};

}  // namespace hs::test
