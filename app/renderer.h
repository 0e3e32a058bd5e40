#pragma once
// The game drawn into an SDL_Renderer: one painter and the pictures it
// draws from, for the window and for `shot` pictures. The screen layout
// and hit tests the window's clicks use are platform/screen_layout.h, the
// same the painter draws by, so what is clicked is what is drawn.
#include <SDL.h>

#include <filesystem>

#include "app/painter.h"
#include "app/picture_cache.h"
#include "platform/screen_layout.h"

namespace hs {

class GameHost;

class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, std::filesystem::path assets_dir);
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws one whole frame at the renderer's output size (does not present).
    void draw(GameHost& host, const DrawOptions& options = {});
    // Changes whenever draw() would draw something else (Painter::fingerprint).
    std::uint64_t fingerprint(GameHost& host, const DrawOptions& options = {}) {
        return m_painter.fingerprint(host, options);
    }

    const Painter& painter() const { return m_painter; }

private:
    PictureCache m_pictures;
    Painter m_painter;
};

}  // namespace hs
