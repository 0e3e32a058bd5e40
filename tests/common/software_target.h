#pragma once
// A picture in memory drawn by SDL's software renderer, by default at the
// reference size (1280 × 720): what the frame tests and benchmarks draw
// into, as `shot` and a window without a GPU do. Call
// start_drawing_libraries() (app/renderer.h) before making one; `renderer`
// is null when SDL could not make it (SDL_GetError() says why).
#include <SDL.h>

#include "platform/screen_layout.h"

namespace hs::test {

struct SoftwareTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit SoftwareTarget(int w = k_reference_width, int h = k_reference_height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    // One pixel as ARGB.
    Uint32 pixel(int x, int y) const { return row(y)[x]; }
    const Uint32* row(int y) const {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    }
};

}  // namespace hs::test
