#pragma once
// A running game with its services over a fresh data folder and an empty
// assets folder, for tests that build their scenes in code. A fixture says
// which script types the game knows and which scenes it can load; both are
// registered anew at every launch, after the launch has reset the
// class-level fields.
#include <gtest/gtest.h>

#include <memory>

#include "platform/data_folder.h"
#include "platform/game_host.h"

namespace hs::test {

class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets = std::make_unique<DataFolder>(DataFolder::make_temporary());
        assets->write_text("scenes/build.json", "[]");
        prepare_assets(*assets);
        GameOptions o;
        o.data_dir = data->path();
        o.assets_dir = assets->path();
        o.register_types = [this] { register_types(); };
        o.before_first_scene = [this] { register_scenes(host->engine().scenes()); };
        host = std::make_unique<GameHost>(o);
    }
    void TearDown() override {
        host.reset();
        data->remove_all();
        assets->remove_all();
    }

    virtual void register_types() = 0;
    virtual void register_scenes(SceneManager& scenes) = 0;
    // Files a test's assets folder needs besides the empty build list.
    virtual void prepare_assets(DataFolder&) {}

    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) host->tick(dt);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    Engine& engine() { return host->engine(); }

    std::unique_ptr<DataFolder> data, assets;
    std::unique_ptr<GameHost> host;
};

}  // namespace hs::test
