#pragma once
// Colours (0..1 floats) as SDL takes them, for the painter and its picture
// cache.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>

namespace hs {

inline Uint8 colour_byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
inline SDL_Color to_sdl(glm::vec4 c) { return {colour_byte(c.r), colour_byte(c.g), colour_byte(c.b), colour_byte(c.a)}; }
// 0xRRGGBB, the alpha left out.
inline std::uint32_t pack_rgb(glm::vec4 c) {
    return (std::uint32_t(colour_byte(c.r)) << 16) | (std::uint32_t(colour_byte(c.g)) << 8) | colour_byte(c.b);
}

}  // namespace hs
