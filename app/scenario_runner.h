#pragma once
// The headless runner: plays scenario files on the real scenes at a fixed
// 60 frames per second of simulated real time.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/scenario_script.h"

namespace hs {

struct RunnerOptions {
    std::optional<std::filesystem::path> data_dir;  // default: a new empty folder per file
    bool keep = false;
    bool verbose = false;
    // Each frame, a shown banner over a control the player could otherwise
    // press counts as a failure (the pair reported once per file).
    bool check_banners = false;
    std::filesystem::path assets_dir;
    // Draws a frame into a PNG (the window's software renderer), when built.
    std::function<bool(class GameHost&, const std::filesystem::path&, std::string& error)> shot;
    // Where a `shot` given as a bare file name goes (a path with a folder in
    // it is taken as written); empty: this run's own folder, shots_folder().
    std::filesystem::path shots_dir;
};

struct RunnerTotals {
    int passed = 0;
    int failed = 0;
    double simulated_seconds = 0;
    double wall_seconds = 0;
    bool syntax_errors = false;
};

// Runs each file; prints one line per command, the simulated-time line and
// `N passed, N failed`. Returns the totals.
RunnerTotals run_scenarios(const std::vector<std::filesystem::path>& files, const RunnerOptions& options,
                           std::ostream& out);

}  // namespace hs
