#pragma once
// The command-line tools beside the runner: scene validation and the field
// registry listing.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace hs {

// Loads each scene file (all of assets/scenes when none are given) and
// prints every problem, including each control binding a press could not
// carry out (missing script or operation, wrong argument); returns the
// number of problems.
int validate_scenes(std::vector<std::filesystem::path> files, const std::filesystem::path& assets_dir, std::ostream& out);

// Prints the registered script types with their fields, class-level fields,
// operations and routines (one type when a name is given). False when the
// named type is unknown.
bool describe_types(const std::string& only, std::ostream& out);

}  // namespace hs
