#pragma once
// A level controller's own scene over a fresh data folder, launched straight
// into with a level chosen as the level list would choose it: the fixture of
// the family and football controllers' tests. The test names the scene, its
// script types and how many frames settle it; `host` and `data` are the
// test's to reach into.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "shell/saved_state.h"

namespace hs::test {

class LevelSceneTest : public ::testing::Test {
protected:
    LevelSceneTest(std::string scene, void (*register_types)(), int settle_frames)
        : m_scene(std::move(scene)), m_register_types(register_types), m_settle_frames(settle_frames) {}

    void TearDown() override {
        host.reset();
        data.remove_all();
    }

    // Launches into the scene with level n chosen; `before` runs once the
    // services exist, before the scene loads.
    void launch_level(int n, std::function<void()> before) {
        GameOptions go;
        go.data_dir = data.path();
        go.assets_dir = std::string(HS_SOURCE_DIR) + "/assets";
        go.register_types = m_register_types;
        go.before_first_scene = [n, before = std::move(before)] {
            saved::LevelSelectionHandler::Level_No = n;
            if (before) before();
        };
        host = std::make_unique<GameHost>(go);
        host->launch_into(m_scene);
        frames(m_settle_frames);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) host->tick(1.0 / 60.0);
    }
    void run(double seconds) { frames(int(seconds * 60 + 0.5)); }
    double time_scale() { return host->engine().time().time_scale; }

    DataFolder data = DataFolder::make_temporary();
    std::unique_ptr<GameHost> host;

private:
    std::string m_scene;
    void (*m_register_types)();
    int m_settle_frames;
};

}  // namespace hs::test
