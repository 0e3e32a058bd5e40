#pragma once
// A fresh engine per test with a small scene built in code.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/script.h"

namespace hs::test {

// Records every hook it receives into a shared journal.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        debug_log().clear();
        engine = std::make_unique<Engine>();
    }
    void TearDown() override { engine.reset(); }

    // Registers a scene built by fn and loads it now.
    Scene& scene(std::function<void(Scene&)> fn = {}, std::string name = "Test") {
        engine->scenes().register_scene({name, {}, fn ? fn : [](Scene&) {}});
        engine->load_scene_now(name);
        return *engine->scenes().active_scene();
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine->tick(dt);
    }

    std::unique_ptr<Engine> engine;
};

}  // namespace hs::test
