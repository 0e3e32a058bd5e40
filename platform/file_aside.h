#pragma once
// Moving a damaged file out of the way without ever losing one: the file is
// renamed to the first free name of a numbered series, and a rename never
// replaces a file that is already there (so the copies of earlier damage
// stay, however many there are).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace hs {

// name_for(0), name_for(1), ... are tried in turn. Returns the name the file
// now has, or nullopt with the OS error in `why` (the file stays where it was).
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file,
                                                const std::function<std::filesystem::path(unsigned)>& name_for,
                                                std::string& why);

}  // namespace hs
