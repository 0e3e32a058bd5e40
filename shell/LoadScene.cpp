#include "shell/LoadScene.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine.h"

namespace hs {

void LoadScene::LoadSceneName(const std::string& sceneName) { Now(sceneName); }

void LoadScene::Now(std::string_view sceneName) { engine().scenes().load_scene(sceneName); }

void LoadScene::Now(int buildIndex) { engine().scenes().load_scene(buildIndex); }

void LoadScene::ReloadActive() {
    Scene* active = engine().scenes().active_scene();
    if (!active) throw std::runtime_error("no active scene to reload");
    Now(active->build_index());
}

std::shared_ptr<SceneLoad> LoadScene::StartHeld(std::string_view sceneName, Image& bar) {
    bar.set_fill_amount(0);
    auto load = engine().scenes().load_scene_async(sceneName);
    load->allow_scene_activation = false;
    return load;
}

bool LoadScene::FillHeld(Image& bar, SceneLoad& load, double frameSeconds) {
    bar.set_fill_amount(bar.fill_amount() + static_cast<float>(frameSeconds / HeldSeconds));
    if (bar.fill_amount() < 1) return true;
    load.allow_scene_activation = true;
    return false;
}

float LoadScene::BarValue(float progress) { return std::clamp(progress / LoadedProgress, 0.0f, 1.0f); }

namespace {

// The loading routine proper. It is a member of an object that lives for the
// whole run rather than a static function: clang 14 cannot build a coroutine
// that is a free or static function under coverage instrumentation together
// with -fsanitize=function (the fuzz build). The object holds nothing.
struct LoadingSteps {
    Routine run(Ref<GameObject> loading, std::string sceneName, std::function<void(float)> bar) const {
        if (loading) loading->set_active(true);
        co_await wait(1.5);
        auto load = engine().scenes().load_scene_async(sceneName);
        while (!load->is_done()) {
            bar(LoadScene::BarValue(load->progress()));
            co_await next_frame();
        }
        co_await next_frame();
    }
};
const LoadingSteps k_loading;

}  // namespace

Routine LoadScene::Loading(Ref<GameObject> loading, std::string sceneName, std::function<void(float)> bar) {
    return k_loading.run(std::move(loading), std::move(sceneName), std::move(bar));
}

// A missing bar is only a missing picture: the load goes on without it.
Routine LoadScene::Loading(Ref<GameObject> loading, std::string sceneName, Ref<Image> bar) {
    return Loading(std::move(loading), std::move(sceneName), [bar](float v) {
        if (bar) bar->set_fill_amount(v);
    });
}

Routine LoadScene::Loading(Ref<GameObject> loading, std::string sceneName, Ref<Slider> bar) {
    return Loading(std::move(loading), std::move(sceneName), [bar](float v) {
        if (bar) bar->set_value(v);
    });
}

void LoadScene::describe(ComponentType<LoadScene>& t) {
    t.operation("LoadSceneName", &LoadScene::LoadSceneName);
}

}  // namespace hs
