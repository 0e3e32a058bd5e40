// The engine's per-frame costs and scene-file loading:
//  - a frame with 10,000 scripts that each have an update hook (goal: under
//    10 ns per script per frame);
//  - a routine started by name, awaiting wait(0) and finishing;
//  - delayed calls of a registered operation, dispatched in a tick;
//  - load_scene_text of a generated scene of 2,000 objects (goal: under 3 ms),
//    and the parse alone with the scene reader's simdjson and with nlohmann.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/json_view.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/script.h"

namespace {

using namespace hs;

constexpr double k_frame = 1.0 / 60;

// Appends rather than concatenating a literal: g++ 12 warns falsely
// (-Wrestrict) on "T" + std::to_string(i) once inlined.
std::string numbered(const char* prefix, int i) {
    std::string s = prefix;
    s += std::to_string(i);
    return s;
}

struct Ticker : Script {
    int ticks = 0;
    void update() override { ++ticks; }
};

struct Waiter : Script {
    static long finished;
    Routine Once() {
        co_await wait(0);
        ++finished;
    }
    static void describe(ComponentType<Waiter>& t) { t.routine("Once", &Waiter::Once); }
};
long Waiter::finished = 0;

struct Caller : Script {
    long calls = 0;
    void Ping() { ++calls; }
    // A few operations ahead of the one called, as a real script has.
    void Open() {}
    void Close() {}
    void Blink() {}
    static void describe(ComponentType<Caller>& t) {
        t.operation("Open", &Caller::Open)
            .operation("Close", &Caller::Close)
            .operation("Blink", &Caller::Blink)
            .operation("Ping", &Caller::Ping);
    }
};

// The script of the generated scene: an int, a text and a reference.
struct Prop : Script {
    int count = 0;
    std::string label;
    Ref<GameObject> target;
    static void describe(ComponentType<Prop>& t) {
        t.field("count", &Prop::count).field("label", &Prop::label).field("target", &Prop::target);
    }
};

void register_types() {
    register_platform_types();
    register_component<Ticker>("Ticker");
    register_component<Waiter>("Waiter");
    register_component<Caller>("Caller");
    register_component<Prop>("Prop");
}

// A live scene built in code on a fresh engine.
Scene& live_scene(Engine& e, std::function<void(Scene&)> build) {
    e.scenes().register_scene({"Bench", {}, std::move(build)});
    e.load_scene_now("Bench");
    return *e.scenes().active_scene();
}

// ---- frame with N update hooks ---------------------------------------------------

void BM_FrameWithUpdateScripts(benchmark::State& state) {
    register_types();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    live_scene(e, [n](Scene& s) {
        for (int i = 0; i < n; ++i) s.create_object(numbered("T", i))->add_component<Ticker>();
    });
    e.tick(k_frame);  // starts run once, outside the measurement
    for (auto _ : state) e.tick(k_frame);
    // Items are script updates: the per-item time is ns per script per frame.
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_script"] = benchmark::Counter(
        double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithUpdateScripts)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame with no scripts: the fixed cost a frame pays regardless.
void BM_EmptyFrame(benchmark::State& state) {
    register_types();
    Engine e;
    live_scene(e, [](Scene& s) { s.create_object("Empty"); });
    for (auto _ : state) e.tick(k_frame);
}
BENCHMARK(BM_EmptyFrame);

// ---- routines -----------------------------------------------------------------------

// N routines started by name in one frame and all finished by the next tick:
// start (table lookup, coroutine frame, book-keeping), the resume and the
// clean-up, per routine. The frame's fixed cost is shared by the batch.
void BM_RoutineStartWaitFinish(benchmark::State& state) {
    register_types();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    Waiter* w = nullptr;
    live_scene(e, [&](Scene& s) { w = s.create_object("W")->add_component<Waiter>(); });
    e.tick(k_frame);
    Waiter::finished = 0;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) w->start_routine("Once");
        e.tick(k_frame);
    }
    if (Waiter::finished != long(state.iterations()) * n) state.SkipWithError("routines did not all finish");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoutineStartWaitFinish)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- delayed calls --------------------------------------------------------------------

// N scripts with operations to call, in a live scene past its first frame.
std::vector<Caller*> live_callers(Engine& e, int n) {
    std::vector<Caller*> callers;
    live_scene(e, [&](Scene& s) {
        for (int i = 0; i < n; ++i) callers.push_back(s.create_object(numbered("C", i))->add_component<Caller>());
    });
    e.tick(k_frame);
    return callers;
}

// invoke(op, 0) on N scripts, then the tick that dispatches them; only the
// tick is timed, so the figure is the dispatch cost per call.
void BM_InvokeDispatch(benchmark::State& state) {
    register_types();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    std::vector<Caller*> callers = live_callers(e, n);
    for (auto _ : state) {
        state.PauseTiming();
        for (Caller* c : callers) c->invoke("Ping", 0);
        state.ResumeTiming();
        e.tick(k_frame);
    }
    long total = 0;
    for (Caller* c : callers) total += c->calls;
    if (total != long(state.iterations()) * n) state.SkipWithError("calls were not all dispatched");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InvokeDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The whole round trip a script pays: invoke() plus its dispatch.
void BM_InvokeScheduleAndDispatch(benchmark::State& state) {
    register_types();
    const int n = static_cast<int>(state.range(0));
    Engine e;
    std::vector<Caller*> callers = live_callers(e, n);
    for (auto _ : state) {
        for (Caller* c : callers) c->invoke("Ping", 0);
        e.tick(k_frame);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InvokeScheduleAndDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

// ---- scene file of 2,000 objects ---------------------------------------------------------

// A level as scene files lay it out: a manager, a level root with rooms,
// props in each room (most from a template) with a few children each, and
// loose markers at the root. Every prop and child carries a collider and a
// Prop script whose reference points at another object of the level.
std::string make_scene_text(int& object_count) {
    constexpr int rooms = 20, props = 19, children = 4;
    std::string s;
    s.reserve(1 << 20);
    s += R"({"name": "BenchLevel", "templates": {)";
    s += R"("Crate": {"tag": "Crate", "scale": [1, 1, 1], "components": [)";
    s += R"({"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Prop", "count": 1, "label": "crate"}]}},)";
    s += R"("objects": [)";
    s += R"({"name": "Manager", "components": [{"type": "Prop", "label": "manager", "target": "Level/Room0"}]},)";
    s += R"({"name": "Level", "children": [)";
    int count = 2;
    for (int r = 0; r < rooms; ++r) {
        const std::string room = "Room" + std::to_string(r);
        if (r) s += ",";
        s += R"({"name": ")" + room + R"(", "position": [)" + std::to_string(r * 10) + R"(, 0, 0],)";
        s += R"("components": [{"type": "BoxCollider", "is_trigger": true, "size": [10, 1, 10]}], "children": [)";
        ++count;
        for (int p = 0; p < props; ++p) {
            const std::string prop = "Prop" + std::to_string(p);
            const std::string prop_path = "Level/" + room + "/" + prop;
            if (p) s += ",";
            s += "{";
            if (p % 4 != 0) s += R"("template": "Crate",)";
            s += R"("name": ")" + prop + R"(", "position": [)" + std::to_string(p % 5) + ", 0, " +
                 std::to_string(p / 5) + R"(], "rotation": [0, )" + std::to_string(p * 15) + ", 0],";
            s += R"("components": [{"type": "Prop", "count": )" + std::to_string(p) + R"(, "label": "prop )" +
                 std::to_string(p) + R"(", "target": "Level/Room)" + std::to_string((r + 1) % rooms) + R"("}],)";
            s += R"("children": [)";
            ++count;
            for (int c = 0; c < children; ++c) {
                if (c) s += ",";
                s += R"({"name": "Part)" + std::to_string(c) + R"(", "position": [0, )" + std::to_string(c) +
                     R"(, 0], "components": [{"type": "CircleCollider", "is_trigger": true, "radius": 0.25},)";
                s += R"({"type": "Prop", "count": )" + std::to_string(c) + R"(, "label": "part", "target": ")" +
                     prop_path + R"("}]})";
                ++count;
            }
            s += "]}";
        }
        s += "]}";
    }
    s += "]}";
    for (int m = 0; count < 2000; ++m, ++count)
        s += R"(,{"name": "Marker)" + std::to_string(m) + R"(", "tag": "Marker", "position": [)" +
             std::to_string(m) + R"(, 0, -5], "components": [{"type": "Prop", "target": "Manager"}]})";
    s += "]}";
    object_count = count;
    return s;
}

void BM_LoadScene2000(benchmark::State& state) {
    register_types();
    Engine e;  // components may look for the running engine
    int expected = 0;
    const std::string text = make_scene_text(expected);
    {
        Scene check("Check");
        SceneFileReport r = load_scene_text(text, "bench_level.json", check);
        if (!r.ok() || r.objects != std::size_t(expected) || expected != 2000) {
            state.SkipWithError(r.ok() ? "wrong object count" : r.errors.front().c_str());
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>("BenchLevel");
        state.ResumeTiming();
        SceneFileReport r = load_scene_text(text, "bench_level.json", *scene);
        benchmark::DoNotOptimize(r.objects);
        state.PauseTiming();
        scene.reset();  // freeing the objects is not part of the load
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * expected);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

// Parsing alone, to tell the JSON library's share from the loader's: the
// scene reader's (simdjson), and nlohmann's (the reader scene files had before,
// still used for records and settings).
void BM_ParseScene2000Simdjson(benchmark::State& state) {
    int expected = 0;
    const std::string text = make_scene_text(expected);
    JsonDocument doc;
    std::string error;
    for (auto _ : state) {
        if (!doc.parse(text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseScene2000Simdjson)->Unit(benchmark::kMillisecond);

void BM_ParseScene2000Json(benchmark::State& state) {
    int expected = 0;
    const std::string text = make_scene_text(expected);
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j.size());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseScene2000Json)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
