#pragma once
// The game window: `homesteps play`. A resizable 1280 × 720 window on SDL2,
// the game launched from its start-up scene on the desktop device, frames
// driven by real time, mouse, touch and keys turned into the game's input.
//
// Without a display it prints one line saying how to play headless and
// returns 1 at once.
//
// `homesteps play [SCENE] --autoplay [--level N]`: see WindowOptions.
//
// For tests, HS_WINDOW_SCRIPT names a file of synthetic input played through
// the window's own event handling, one step a line (points in reference
// pixels, 1280 × 720; `#` starts a comment):
//   wait SECONDS          let the game run
//   click X Y             press and release there
//   drag X Y X2 Y2 [SECONDS]  press at one point, move to the other, hold
//                         there that long (default 0), release
//   key NAME SECONDS      hold a key (w a s d up down left right escape)
//   report OBJECT         print "report OBJECT X Y Z": its world position
//   shot FILE.png         save what the window shows
//   quit                  close the window as a player would
#include <filesystem>
#include <string>

namespace hs {

struct WindowOptions {
    // With a scene name the game opens straight into that scene (as a
    // scenario's `open` does), else at the start-up scene.
    std::string scene;
    // The autoplayer plays, level after level, for a person to watch
    // (`homesteps play --autoplay`): into "GamePlay" unless a scene is named,
    // at `level` (the family and football level number, or the day mode's
    // stored level), with a data folder of its own that is removed at the
    // end, so the player's saved progress is never touched.
    bool autoplay = false;
    int level = 0;
};

int run_window(const std::filesystem::path& assets_dir, const WindowOptions& options = {});

}  // namespace hs
