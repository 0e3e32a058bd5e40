#pragma once
// A running game (engine, services, preference store) over a fresh data
// folder, with every game script registered; the test builds its scene in
// code. Time is driven by hand at 60 frames per second.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "family/family_types.h"
#include "menus/menus_types.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/platform_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "world/world_types.h"

namespace hs::test {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets->write_text("scenes/build.json", "[]");
        GameOptions o;
        o.data_dir = data->path();
        o.assets_dir = assets->path();
        o.register_types = [] {
            register_platform_types();
            register_menus_types();
            register_shell_types();
            register_services_types();
            register_world_types();
            register_family_types();
        };
        o.before_first_scene = [this] {
            host->engine().scenes().register_scene({"Test", {}, [this](Scene& s) {
                                                        if (build) build(s);
                                                    }});
        };
        host = std::make_unique<GameHost>(o);
        debug_log().clear();
    }
    void TearDown() override {
        host.reset();
        data->remove_all();
        assets->remove_all();
    }

    // Launches straight into a scene made by fn; nothing has run a frame yet.
    void launch(std::function<void(Scene&)> fn) {
        build = std::move(fn);
        host->launch_into("Test");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host->tick(1.0 / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Engine& engine() { return host->engine(); }
    // The debug log's error lines, joined, for a readable failure.
    static std::string errors() {
        std::string out;
        for (auto& l : debug_log().lines())
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }

    std::function<void(Scene&)> build;
    std::unique_ptr<DataFolder> data, assets;
    std::unique_ptr<GameHost> host;
};

}  // namespace hs::test
