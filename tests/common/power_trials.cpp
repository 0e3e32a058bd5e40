/*
 * Puts a preference store through repeated simulated power cuts and checks what its file holds
 * afterwards. Each trial starts in a fresh folder, saves batches of random changes through the
 * power-cut VFS until the cut comes, then restores the power and opens the file again. Two
 * snapshots decide the verdict: the last save that succeeded and, if the cut struck one, the save
 * in flight. A single generator drives both the changes and the cuts, so the seed fixes the whole
 * run.
 */
#include "tests/common/power_trials.h"

#include <map>
#include <optional>
#include <random>
#include <system_error>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "tests/common/powercut_vfs.h"

namespace hs::test {

namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, PrefValue>;

State state_of(const PrefsStore& p) {
    State s;
    for (const auto& k : p.keys()) s.emplace(k, *p.get(k));
    return s;
}

// Texts show as their length alone, which keeps a problem line short: 299 letters print as "text
// of 299".
std::string describe(const State& s) {
    std::string out;
    for (const auto& [k, v] : s) {
        if (!out.empty()) out += ", ";
        out += k + "=";
        if (auto* i = std::get_if<int>(&v)) out += std::to_string(*i);
        else if (auto* f = std::get_if<float>(&v)) out += std::to_string(*f);
        else out += "text of " + std::to_string(std::get<std::string>(v).size());
    }
    return "{" + out + "}";
}

// A few changes of the kinds the game makes: coins, level flags, texts,
// deletions, now and then a wipe.
void change(PrefsStore& p, std::mt19937& rng) {
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) {
        const std::string key = "Key" + std::to_string(rng() % 40);
        switch (rng() % 10) {
            case 0: p.delete_key(key); break;
            case 1: p.set_float(key, static_cast<float>(rng() % 1000) / 8.f); break;
            // Eighths are exact in a float (999 gives 124.875), so the states can be compared with
            // ==.
            case 2: p.set_string(key, std::string(rng() % 300, static_cast<char>('a' + rng() % 26))); break;
            default: p.set_int(key, static_cast<int>(rng() % 100000)); break;
        }
    }
    if (rng() % 50 == 0) p.delete_all();
}

}  // namespace

PowerTrialTotals run_power_trials(const fs::path& dir, int trials, std::uint32_t seed) {
    PowerCutVfs& vfs = PowerCutVfs::get();
    PowerTrialTotals t;
    std::mt19937 rng(seed);
    auto problem = [&](int trial, const std::string& what) {
        ++t.failures;
        if (t.problems.size() < 5) t.problems.push_back("trial " + std::to_string(trial) + ": " + what);
    };
    for (int trial = 0; trial < trials; ++trial) {
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir, ec);
        const fs::path file = dir / "prefs.db";
        vfs.restore();
        ++t.trials;

        // Stays empty until a save succeeds, so a cut before that must leave an empty store or the
        // struck save.
        State saved;                 // the last save that returned true
        std::optional<State> struck;  // the save the cut came in
        {
            PrefsStore p(file, PrefsOptions{PowerCutVfs::k_name});
            // A store with some history first, then the cut somewhere in
            // the next saves (each save is a handful of disk operations).
            const int before = static_cast<int>(rng() % 6);
            for (int i = 0; i < before; ++i) {
                change(p, rng);
                if (p.save()) saved = state_of(p);
            }
            const auto survivors = rng() % 2 ? PowerCutVfs::Survivors::Random : PowerCutVfs::Survivors::None;
            vfs.cut_at(1 + rng() % 60, survivors, static_cast<std::uint32_t>(rng()));
            for (int i = 0; i < 12 && !vfs.is_cut(); ++i) {
                change(p, rng);
                // Taken before save(), so that either outcome files the same state, under saved or
                // under struck.
                State attempt = state_of(p);
                if (p.save()) saved = attempt;
                else if (vfs.is_cut()) struck = attempt;
            }
            // Twelve saves may take fewer operations than the cut was set for. Cutting here leaves
            // struck empty, so the file must then equal saved.
            if (!vfs.is_cut()) vfs.cut_now(survivors, static_cast<std::uint32_t>(rng()));
            debug_log().clear();
        }  // the dying store's last try fails: the power is off
        if (struck) ++t.cuts;
        vfs.restore();

        // Drops what the closing store logged, so the error count below covers the reopening
        // alone.
        debug_log().clear();
        PrefsStore after(file);
        if (debug_log().count_errors() != 0 || !after.is_persistent()) {
            problem(trial, "the file did not open cleanly: " +
                               (debug_log().lines().empty() ? std::string("no file") : debug_log().lines().back().text));
            continue;
        }
        const State got = state_of(after);
        // Tested before the struck state, so a struck save equal to the last good one is not
        // counted as survived.
        if (got == saved) continue;
        if (struck && got == *struck) {
            ++t.survived_in_flight;
            continue;
        }
        problem(trial, "after the cut the store holds " + describe(got) + ", saved was " + describe(saved) +
                           (struck ? ", in flight " + describe(*struck) : ""));
    }
    vfs.restore();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return t;
}

}  // namespace hs::test
