#pragma once
// A running game (engine, services, preference store) over a fresh data
// folder, with every game script registered; the test builds its scene in
// code. Time is driven by hand at 60 frames per second.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "tests/common/family_scene_types.h"
#include "tests/common/game_host_test.h"

namespace hs::test {

class WorldTest : public GameHostTest {
protected:
    void SetUp() override {
        GameHostTest::SetUp();
        debug_log().clear();
    }
    void register_types() override { register_family_scene_types(); }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Test", {}, [this](Scene& s) {
                                   if (build) build(s);
                               }});
    }

    // Launches straight into a scene made by fn; nothing has run a frame yet.
    void launch(std::function<void(Scene&)> fn) {
        build = std::move(fn);
        host->launch_into("Test");
    }
    // The debug log's error lines, joined, for a readable failure.
    static std::string errors() {
        std::string out;
        for (auto& l : debug_log().lines())
            if (l.level == LogLevel::Error) out += l.text + "\n";
        return out;
    }

    std::function<void(Scene&)> build;
};

}  // namespace hs::test
