// Frame time of drawing the demo scene and the family scene (level 0 in
// play) with the software renderer at 1280 × 720 (what `shot` and a window
// without a GPU pay per frame), and of one tap's hit test. The goal for the
// frame is under 2 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/reflect.h"
#include "platform/script_lookup.h"
#include "tests/common/real_game_options.h"
#include "tests/common/software_target.h"

namespace {

struct DemoScene {
    hs::DataFolder data = hs::DataFolder::make_temporary();
    std::unique_ptr<hs::GameHost> host;
    explicit DemoScene(const std::string& scene = "Demo") {
        hs::GameOptions go = hs::test::real_game_options(data.path());
        // The family scene plays the level the menu chose: level 0.
        go.before_first_scene = [] { hs::test::choose_level(0); };
        host = std::make_unique<hs::GameHost>(std::move(go));
        host->launch_into(scene);
        host->tick(1.0 / 60);
    }
    void call(const char* script, const char* op) {
        if (hs::Component* c = hs::live_script(script)) host->engine().call_operation(*c, op);
    }
    ~DemoScene() {
        host.reset();
        data.remove_all();
    }
};

void draw_frames(benchmark::State& state, DemoScene& scene, const std::function<void()>& between = {});

void BM_DrawDemoFrame(benchmark::State& state) {
    DemoScene scene;
    draw_frames(state, scene);
}
BENCHMARK(BM_DrawDemoFrame)->Unit(benchmark::kMillisecond);

// Level 0 of the family scene in play, its opening skipped, a second on.
void play_family_level(DemoScene& scene) {
    scene.call("Game_Controller", "skip");
    scene.call("Game_Controller", "Game_Start");
    for (int i = 0; i < 60; ++i) scene.host->tick(1.0 / 60);
}

// The busiest screen of the family scene: the house, the HUD, the stick.
void BM_DrawFamilyFrame(benchmark::State& state) {
    DemoScene scene("GamePlay");
    play_family_level(scene);
    draw_frames(state, scene);
}
BENCHMARK(BM_DrawFamilyFrame)->Unit(benchmark::kMillisecond);

// The same while the player walks: the world changes every frame, so none
// of it can be reused.
void BM_DrawFamilyFrameWalking(benchmark::State& state) {
    DemoScene scene("GamePlay");
    play_family_level(scene);
    hs::GameObject* player = scene.host->engine().find("PlayerMother");
    if (!player) {
        state.SkipWithError("no PlayerMother in the family scene");
        return;
    }
    int step = 0;
    draw_frames(state, scene, [&] {
        // Back and forth across the bedroom, a little each frame.
        float dx = (step++ / 60) % 2 == 0 ? 0.05f : -0.05f;
        player->set_position(player->position() + glm::vec3(dx, 0, 0));
    });
}
BENCHMARK(BM_DrawFamilyFrameWalking)->Unit(benchmark::kMillisecond);

void draw_frames(benchmark::State& state, DemoScene& scene, const std::function<void()>& between) {
    std::string error;
    if (!hs::start_drawing_libraries(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    hs::test::SoftwareTarget target;
    hs::FrameRenderer frame(target.renderer, scene.host->options().assets_dir);
    for (auto _ : state) {
        // The game moves on between frames (the clock text changes), off the clock.
        state.PauseTiming();
        if (between) between();
        scene.host->tick(1.0 / 60);
        state.ResumeTiming();
        frame.draw(*scene.host);
        benchmark::DoNotOptimize(target.surface->pixels);
    }
}

void BM_TapHitTest(benchmark::State& state) {
    DemoScene scene;
    for (auto _ : state) benchmark::DoNotOptimize(hs::button_at(*scene.host, {130, 620}));
}
BENCHMARK(BM_TapHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
