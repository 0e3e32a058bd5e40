#pragma once
// The reward screens on small scenes built in code, over a running game with
// a fresh data folder and the device's date under the test's hand.
#include <functional>
#include <string>

#include "platform/game_host.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "platform/services/device.h"
#include "rewards/rewards_types.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "tests/common/game_host_test.h"

namespace hs::test {

class RewardsSceneTest : public GameHostTest {
protected:
    void register_types() override {
        register_platform_types();
        register_shell_types();
        register_services_types();
        register_rewards_types();
    }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Menu", {}, [this](Scene& s) { m_build(s); }});
    }
    // A second launch in one test is a new run on the same data folder.
    void launch(std::function<void(Scene&)> scene) {
        if (host->running()) host->quit();
        m_build = std::move(scene);
        host->launch_into("Menu");
    }
    void date(int year, int month, int day) { ASSERT_TRUE(host->fake_device()->set_date(LocalDate{year, month, day})); }
    void write_date_file(const std::string& json) { data->write_text("Data.json", json); }
    std::string date_file() { return data->read_text("Data.json").value_or("(none)"); }

private:
    std::function<void(Scene&)> m_build;
};

}  // namespace hs::test
