#pragma once
// Draws a running game into an SDL_Renderer at any output size: the world
// from above through the active camera, then the screen layer scaled from
// the 1280 × 720 reference (platform/screen_layout.h), then banners and the
// full-screen ad. What it draws from pictures (texts, sprites, plain
// colours) comes from a PictureCache.
//
// A world that looks the same as the frame before (a pause, a cut-scene
// shot, a player standing still) is drawn once more into a picture of its
// own and then copied while it stays so.
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "app/picture_cache.h"

namespace hs {

class GameHost;

struct DrawOptions {
    std::optional<glm::vec2> hover;  // the mouse, in output pixels: buttons under it light up
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // One whole frame at the renderer's output size (does not present).
    void paint(GameHost& host, const DrawOptions& options = {});

private:
    class Frame;          // one frame's drawing
    struct WorldPicture;  // the world as last drawn, reused while it stays the same
    struct Scratch;       // one frame's lists

    SDL_Renderer* m_renderer;
    PictureCache& m_pictures;
    std::unique_ptr<WorldPicture> m_world;
    std::unique_ptr<Scratch> m_scratch;
};

}  // namespace hs
