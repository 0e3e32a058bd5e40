#pragma once
// `shot FILE.png`: the current frame as the window would draw it, through
// SDL's software renderer into a 1280 × 720 picture, so no display is needed.
#include <filesystem>
#include <string>

namespace hs {

class GameHost;

// Draws and saves; false with the reason (naming the file) when it cannot.
bool save_shot(GameHost& host, const std::filesystem::path& png, std::string& error);

}  // namespace hs
