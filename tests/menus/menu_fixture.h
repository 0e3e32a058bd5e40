#pragma once
// The menu's screens on small scenes built in code, over a running game with
// a fresh preference store.
#include <functional>
#include <string>

#include "menus/menus_types.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "services/services_types.h"
#include "shell/shell_types.h"
#include "tests/common/game_host_test.h"

namespace hs::test {

// Every type the menu scene uses.
inline void register_menu_scene_types() {
    register_platform_types();
    register_menus_types();  // before the shell's stand-ins, as the game does
    register_shell_types();
    register_services_types();
}

// "Menu" is the scene a test builds; the level scenes it may load are empty
// but for a root object.
class MenuSceneTest : public GameHostTest {
protected:
    void register_types() override { register_menu_scene_types(); }
    void register_scenes(SceneManager& scenes) override {
        scenes.register_scene({"Menu", {}, [this](Scene& s) {
                                   if (m_before) m_before();
                                   m_build(s);
                               }});
        for (const char* level_scene : {"GamePlay", "Football_Mode", "GamePlay 1"})
            scenes.register_scene({level_scene, {}, [](Scene& s) { s.create_object("LevelRoot"); }});
    }
    // before: preference values and class-level fields, set right after the
    // launch has reset them and before the scene is built.
    void launch(std::function<void()> before, std::function<void(Scene&)> scene) {
        m_before = std::move(before);
        m_build = std::move(scene);
        host->launch_into("Menu");
    }
    std::string scene_name() { return host->engine().scenes().active_scene()->name(); }

private:
    std::function<void()> m_before;
    std::function<void(Scene&)> m_build;
};

}  // namespace hs::test
