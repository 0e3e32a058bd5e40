// The family story played headless, and the cost of one game frame.
//  - BM_FamilyStoryScenario: tests/scenarios/flows/family_story.scn (a fresh
//    install playing family levels 0 to 11 through the next-level button)
//    run by the scenario runner; the counter x_real_time is simulated time
//    over wall time (goal: at least 500).
//  - BM_FamilyLevelFrame/N: one 60 fps frame (scripts, physics, routines; no
//    drawing) of level N in play.
//  - BM_LoadFamilyScene: assets/scenes/GamePlay.json read with its part files
//    (the house, the town, the twelve levels) into a scene (goal: under 15 ms).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/game_types.h"
#include "app/scenario_runner.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/script_lookup.h"

namespace {

const std::filesystem::path k_source = HS_SOURCE_DIR;

void BM_FamilyStoryScenario(benchmark::State& state) {
    auto file = k_source / "tests/scenarios/flows/family_story.scn";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("tests/scenarios/flows/family_story.scn is missing");
        return;
    }
    hs::RunnerOptions options;
    options.assets_dir = k_source / "assets";
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        std::ostringstream out;
        hs::RunnerTotals t = hs::run_scenarios({file}, options, out);
        if (t.failed > 0 || t.syntax_errors) {
            state.SkipWithError("the scenario failed: run it with `homesteps scenario` to see why");
            return;
        }
        simulated += t.simulated_seconds;
        wall += t.wall_seconds;
    }
    state.counters["simulated_s"] = simulated / double(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_FamilyStoryScenario)->Unit(benchmark::kMillisecond)->Iterations(3);

struct FamilyLevel {
    hs::DataFolder data = hs::DataFolder::make_temporary();
    std::unique_ptr<hs::GameHost> host;
    explicit FamilyLevel(int level) {
        hs::GameOptions go;
        go.data_dir = data.path();
        go.assets_dir = k_source / "assets";
        go.register_types = hs::register_game_types;
        go.before_first_scene = [level] {
            if (const hs::TypeInfo* t = hs::TypeRegistry::get().find("LevelSelectionHandler"))
                if (const hs::FieldInfo* f = t->find_static_field("Level_No"))
                    f->codec->set(f->static_address, static_cast<long long>(level));
        };
        host = std::make_unique<hs::GameHost>(std::move(go));
        host->launch_into("GamePlay");
        host->tick(1.0 / 60);
        if (hs::Component* c = hs::live_script("Game_Controller")) {
            host->engine().call_operation(*c, "skip");
            host->engine().call_operation(*c, "Game_Start");
        }
        for (int i = 0; i < 120; ++i) host->tick(1.0 / 60);
    }
    ~FamilyLevel() {
        host.reset();
        data.remove_all();
    }
};

void BM_FamilyLevelFrame(benchmark::State& state) {
    FamilyLevel level(static_cast<int>(state.range(0)));
    for (auto _ : state) level.host->tick(1.0 / 60);
    std::size_t shown = 0;
    level.host->engine().for_each_object([&](hs::GameObject& o) { shown += o.active_in_hierarchy() ? 1 : 0; });
    state.counters["shown_objects"] = double(shown);
}
// 3,000 frames (50 s) stay inside every level's countdown, so the level is
// still in play (a finished level runs at time scale 0.001 and costs nothing).
BENCHMARK(BM_FamilyLevelFrame)->DenseRange(0, 11)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_LoadFamilyScene(benchmark::State& state) {
    hs::register_game_types();
    hs::Engine e;  // components may look for the running engine
    const auto file = k_source / "assets/scenes/GamePlay.json";
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<hs::Scene>("GamePlay");
        state.ResumeTiming();
        hs::SceneFileReport r = hs::load_scene_file(file, *scene);
        if (!r.ok()) {
            state.SkipWithError(r.errors.front().c_str());
            return;
        }
        objects = r.objects;
        state.PauseTiming();
        scene.reset();  // freeing the objects is not part of the load
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_LoadFamilyScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
