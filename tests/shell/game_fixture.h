#pragma once
// A running game over a fresh data folder and a small assets folder: the
// test builds its scene in code; the ad settings are the game's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/platform_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"

namespace hs::test {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets->write_text("scenes/build.json", "[]");
        std::filesystem::create_directories(assets->path() / "settings");
        std::filesystem::copy_file(std::filesystem::path(HS_SOURCE_DIR) / "assets/settings/AdSetting.json",
                                   assets->path() / "settings/AdSetting.json");
        GameOptions o;
        o.data_dir = data->path();
        o.assets_dir = assets->path();
        o.register_types = [this] {
            register_platform_types();
            if (register_extra) register_extra();
            register_shell_types();
            register_services_types();
        };
        o.before_first_scene = [this] {
            host->engine().scenes().register_scene({"Test", {}, [this](Scene& s) {
                                                        if (build) build(s);
                                                    }});
            host->engine().scenes().register_scene({"Other", {}, [](Scene&) {}});
        };
        host = std::make_unique<GameHost>(o);
        host->fake_device()->set_date(LocalDate{2024, 5, 17});
    }
    void TearDown() override {
        host.reset();
        data->remove_all();
        assets->remove_all();
    }

    void launch(std::function<void(Scene&)> scene = {}) {
        build = std::move(scene);
        host->launch_into("Test");
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) host->tick(dt);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Engine& engine() { return host->engine(); }
    Services& services() { return host->services(); }
    const Log& log() const { return debug_log(); }

    std::function<void()> register_extra;  // set before SetUp() runs, in the constructor
    std::function<void(Scene&)> build;
    std::unique_ptr<DataFolder> data, assets;
    std::unique_ptr<GameHost> host;
};

}  // namespace hs::test
