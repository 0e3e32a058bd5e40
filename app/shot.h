#pragma once
// `shot FILE.png`: the current frame as the window would draw it, through
// SDL's software renderer into a 1280 × 720 picture, so no display is needed.
#include <filesystem>
#include <string>

namespace hs {

class GameHost;

// Draws and saves; false with the reason (naming the file) when it cannot.
bool save_shot(GameHost& host, const std::filesystem::path& png, std::string& error);

// This run's own folder for shots given as a bare file name: $HS_SHOTS when
// it is set, else homesteps-shots/<process id> in the system's temporary
// folder, so runs side by side (ctest -j) never overwrite each other's.
std::filesystem::path shots_folder();

// Where a shot line's picture goes: a bare file name ("menu.png") lands in
// `folder`; a path with a folder in it ("out/menu.png", "/tmp/menu.png") is
// taken as written, relative to the current directory.
std::filesystem::path shot_path(const std::filesystem::path& named, const std::filesystem::path& folder);

}  // namespace hs
