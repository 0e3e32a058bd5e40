#pragma once
// `shot FILE.png`: the current frame as the window would draw it, through
// SDL's software renderer into a 1280 × 720 picture, so no display is needed.
#include <filesystem>
#include <string>

namespace hs {

class GameHost;

// Draws and saves; false with the reason (naming the file) when it cannot.
bool save_shot(GameHost& host, const std::filesystem::path& png, std::string& error);

// The folder for shots given as a bare file name: $HS_SHOTS when it is set
// (ctest sets one for its scenario runs), else none: the name is taken from
// the directory the runner was started in.
std::filesystem::path shots_folder();

// Where a shot line's picture goes: a bare file name ("menu.png") lands in
// `folder` when there is one; a path with a folder in it ("out/menu.png",
// "/tmp/menu.png") is taken as written, relative to the current directory.
std::filesystem::path shot_path(const std::filesystem::path& named, const std::filesystem::path& folder);

}  // namespace hs
