// Frame time of drawing the demo scene with the software renderer at
// 1280 × 720 (what `shot` and a window without a GPU pay per frame), and of
// one tap's hit test. The goal for the frame is under 2 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"

namespace {

struct DemoScene {
    hs::DataFolder data = hs::DataFolder::make_temporary();
    std::unique_ptr<hs::GameHost> host;
    DemoScene() {
        hs::GameOptions go;
        go.data_dir = data.path();
        go.assets_dir = std::filesystem::path(HS_SOURCE_DIR) / "assets";
        go.register_types = hs::register_game_types;
        host = std::make_unique<hs::GameHost>(std::move(go));
        host->launch_into("Demo");
        host->tick(1.0 / 60);
    }
    ~DemoScene() {
        host.reset();
        data.remove_all();
    }
};

void BM_DrawDemoFrame(benchmark::State& state) {
    std::string error;
    if (!hs::start_drawing_libraries(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    DemoScene scene;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        hs::FrameRenderer frame(renderer, scene.host->options().assets_dir);
        for (auto _ : state) {
            // The game moves on between frames (the clock text changes), off the clock.
            state.PauseTiming();
            scene.host->tick(1.0 / 60);
            state.ResumeTiming();
            frame.draw(*scene.host);
            benchmark::DoNotOptimize(surface->pixels);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_DrawDemoFrame)->Unit(benchmark::kMillisecond);

void BM_TapHitTest(benchmark::State& state) {
    DemoScene scene;
    for (auto _ : state) benchmark::DoNotOptimize(hs::button_at(*scene.host, {130, 620}));
}
BENCHMARK(BM_TapHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
