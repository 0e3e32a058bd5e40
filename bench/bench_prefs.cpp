// Cost of the preference store: save() of 100 changed keys to a file store
// (one transaction on the writer thread, fsyncs included, waited for), what
// the end of a frame pays to hand 100 changed keys to the writer
// (save_soon(), the commit goes on off the frame), and the in-memory get/set
// path game code hits every frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs_store.h"

namespace {

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        char tmpl[] = "/tmp/hs-bench-prefs-XXXXXX";
        if (::mkdtemp(tmpl)) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::vector<std::string> make_keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back("Level" + std::to_string(i) + "BestScore");
    return keys;
}

void BM_SaveChangedKeys(benchmark::State& state) {
    TempDir dir;
    hs::PrefsStore prefs(dir.path / "prefs.db");
    const auto keys = make_keys(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i % 3 == 0) prefs.set_int(keys[i], round);
            else if (i % 3 == 1) prefs.set_float(keys[i], static_cast<float>(round) * 0.5f);
            else prefs.set_string(keys[i], "value " + std::to_string(round));
        }
        if (!prefs.save()) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveChangedKeys)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveSoonChangedKeys(benchmark::State& state) {
    TempDir dir;
    hs::PrefsStore prefs(dir.path / "prefs.db");
    const auto keys = make_keys(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (const auto& k : keys) prefs.set_int(k, round);
        prefs.save_soon();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SaveSoonChangedKeys)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GetSet(benchmark::State& state) {
    hs::PrefsStore prefs;
    const auto keys = make_keys(100);
    for (const auto& k : keys) prefs.set_int(k, 1);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& k = keys[i++ % keys.size()];
        prefs.set_int(k, prefs.get_int(k) + 1);
    }
    benchmark::DoNotOptimize(prefs.get_int(keys[0]));
}
BENCHMARK(BM_GetSet);

}  // namespace

BENCHMARK_MAIN();
