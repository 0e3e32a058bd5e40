// What the football kit costs a frame.
//  - BM_ShotFlightFrame: one 60 fps frame of a shot's flight (its sub-steps
//    against the frame and the top keeper), the simulation alone.
//  - BM_FootballFrame: one 60 fps game frame of the football scene (level 12,
//    the top keeper) with shots in play all the time: the kit, the level
//    controller, the countdown and the rest of the engine; no drawing.
//  - BM_DrawFootballFrame: drawing that scene with the software renderer at
//    1280 × 720 while the ball flies (nothing of the world to reuse).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/game_types.h"
#include "app/renderer.h"
#include "platform/data_folder.h"
#include "platform/engine.h"
#include "platform/game_host.h"
#include "platform/kits/football.h"
#include "platform/kits/football_flight.h"
#include "platform/reflect.h"
#include "tests/common/real_game_options.h"
#include "tests/common/software_target.h"
#include "world/Timer.h"

namespace {

void BM_ShotFlightFrame(benchmark::State& state) {
    hs::Kick kick;
    kick.direction = 12;
    kick.speed = 24;
    kick.elevation = 10;
    kick.curve = 4;
    const hs::KeeperSkill top = hs::keeper_skill(10, 10);
    auto flight = std::make_unique<hs::ShotFlight>(kick, hs::GoalShape{}, hs::BallPhysics{}, top);
    for (auto _ : state) {
        flight->advance(1.0f / 60);
        if (flight->time() > 2) {
            state.PauseTiming();
            flight = std::make_unique<hs::ShotFlight>(kick, hs::GoalShape{}, hs::BallPhysics{}, top);
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ShotFlightFrame)->Unit(benchmark::kNanosecond);

struct FootballScene {
    hs::DataFolder data = hs::DataFolder::make_temporary();
    std::unique_ptr<hs::GameHost> host;
    hs::ShotSequence* shots = nullptr;
    FootballScene() {
        hs::GameOptions go = hs::test::real_game_options(data.path());
        go.before_first_scene = [] { hs::test::choose_level(12); };
        host = std::make_unique<hs::GameHost>(std::move(go));
        host->launch_into("Football_Mode");
        for (int i = 0; i < 90; ++i) host->tick(1.0 / 60);  // past the keeper's set-up
        shots = host->engine().find_object_of_type<hs::ShotSequence>();
        shots->next_shot_delay = 0.2f;  // a ball in the air nearly all the time
        // The level must not end: the clock never runs out, the goals are
        // not counted towards the target (the counter text still follows).
        if (hs::Timer* timer = hs::Timer::timemanager.get()) timer->time = 1e9f;
        shots->goal_counter.script.clear();
    }
    // Keeps a shot going: a kick whenever the ball is back on its spot.
    void frame() {
        if (shots->ready()) shots->kick(10, 0.6f, 0.3f);
        host->tick(1.0 / 60);
    }
    ~FootballScene() {
        host.reset();
        data.remove_all();
    }
};

void BM_FootballFrame(benchmark::State& state) {
    FootballScene scene;
    if (!scene.shots) {
        state.SkipWithError("the football scene has no shot sequence");
        return;
    }
    const int before = scene.shots->shots;
    for (auto _ : state) scene.frame();
    state.counters["frames_per_shot"] = double(state.iterations()) / std::max(1, scene.shots->shots - before);
}
BENCHMARK(BM_FootballFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFootballFrame(benchmark::State& state) {
    std::string error;
    if (!hs::start_drawing_libraries(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    FootballScene scene;
    hs::test::SoftwareTarget target;
    hs::FrameRenderer frame(target.renderer, scene.host->options().assets_dir);
    for (auto _ : state) {
        state.PauseTiming();
        scene.frame();
        state.ResumeTiming();
        frame.draw(*scene.host);
    }
}
BENCHMARK(BM_DrawFootballFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
