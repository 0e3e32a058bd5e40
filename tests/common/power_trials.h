#pragma once
// Power-cut trials of the preference store: saves of random changes through
// the power-cut VFS, the power cut at a random disk operation, and the file
// opened again as the next launch would. After every cut the file must open
// with no error (integrity_check ok) and hold exactly the state of the last
// save that returned true, or of the save the cut struck (its commit may
// have been made durable just before the cut).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hs::test {

struct PowerTrialTotals {
    int trials = 0;
    int cuts = 0;         // trials whose cut struck a save
    int survived_in_flight = 0;  // the struck save was there after the cut
    int failures = 0;     // a file that opened with an error or held another state
    std::vector<std::string> problems;  // the first few, one line each
};

PowerTrialTotals run_power_trials(const std::filesystem::path& dir, int trials, std::uint32_t seed);

}  // namespace hs::test
