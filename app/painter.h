#pragma once
// Draws a running game into an SDL_Renderer at any output size: the world
// from above through the active camera, then the screen layer scaled from
// the 1280 × 720 reference (platform/screen_layout.h), then banners and the
// full-screen ad. What it draws from pictures (texts, sprites, plain
// colours) comes from a PictureCache.
//
// The still part of the world (floors, walls, furniture: everything drawn
// before the first thing that can move by itself) is drawn once into tiles
// laid in world space and copied at the camera's whole-pixel offset
// (app/world_tiles.h); what moves is drawn over them each frame.
#include <SDL.h>

#include <cstdint>

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "app/picture_cache.h"
#include "platform/screen_layout.h"

namespace hs {

class GameHost;
class GameObject;
class Text;
class WorldTiles;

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
    // A number that changes whenever what paint() would draw changes (the
    // world's looks, the view, every shown screen element's state, banners,
    // the ad): a window whose frame would come out the same need not draw.
    std::uint64_t fingerprint(GameHost& host, const DrawOptions& options = {});

    // Words on a button and titles are set bold (and a line a little too
    // long for its box smaller, down to this much of its size).
    static bool raised_text(const GameObject& object, const Text& text);
    static constexpr float k_smallest_fit = 0.72f;
    // Where the last frame put the words it wrote over the world (output pixels).
    const std::vector<Rect>& captions_placed() const;

private:
    class Frame;       // one frame's drawing
    struct Scratch;    // one frame's lists
    struct WorldState; // what the still world looked like, door swings

    SDL_Renderer* m_renderer;
    PictureCache& m_pictures;
    std::unique_ptr<Scratch> m_scratch;
    std::unique_ptr<WorldState> m_state;
    std::unique_ptr<WorldTiles> m_tiles;
};

}  // namespace hs
