/*
 * Maps grid cells to square textures, each with a stale flag. A change of view or content only
 * raises flags; tile() finds or makes the picture and reports its flag, which stays up until the
 * caller has drawn it and calls mark_drawn(). The frame number stamped by tile() decides what is
 * evicted at the limit and what forget_unused() destroys. The map owns the textures, so the
 * renderer must outlive it.
 */
#include "app/world_tiles.h"

#include <algorithm>
#include <cmath>

namespace hs {

WorldTiles::~WorldTiles() { clear(); }

void WorldTiles::clear() {
    for (auto& [k, t] : m_tiles)
        if (t.texture) SDL_DestroyTexture(t.texture);
    m_tiles.clear();
}

void WorldTiles::set_view(float ppm, glm::vec2 up, std::uint64_t content) {
    if (ppm == m_ppm && up == m_up && content == m_content) return;
    // The pictures can be drawn again for the new view: only their pixels go stale.
    for (auto& [k, t] : m_tiles) t.stale = true;
    m_ppm = ppm;
    m_up = up;
    m_content = content;
}

void WorldTiles::invalidate(glm::vec2 lo, glm::vec2 hi) {
    if (m_tiles.empty()) return;
    // Floor, not truncation, keeps negative cells apart: x from -10 to 256 gives cells -1 to 1,
    // where a plain cast would start at 0.
    int x0 = int(std::floor(lo.x / k_size)), x1 = int(std::floor(hi.x / k_size));
    int y0 = int(std::floor(lo.y / k_size)), y1 = int(std::floor(hi.y / k_size));
    // Walks whichever is smaller: a 20 by 10 cell area with 96 tiles held scans the tiles instead
    // of doing 200 lookups.
    if (std::int64_t(x1 - x0 + 1) * (y1 - y0 + 1) > std::int64_t(m_tiles.size())) {
        for (auto& [k, t] : m_tiles)
            if (k.x >= x0 && k.x <= x1 && k.y >= y0 && k.y <= y1) t.stale = true;
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (auto it = m_tiles.find({x, y}); it != m_tiles.end()) it->second.stale = true;
}

SDL_Texture* WorldTiles::tile(Key key, std::uint64_t frame, bool& stale) {
    stale = false;
    if (m_failed) return nullptr;
    auto it = m_tiles.find(key);
    if (it == m_tiles.end()) {
        if (int(m_tiles.size()) >= k_max_tiles) {
            auto oldest = std::min_element(m_tiles.begin(), m_tiles.end(),
                                           [](const auto& a, const auto& b) { return a.second.last_used < b.second.last_used; });
            // Reuse the picture of the one let go.
            Tile reused = oldest->second;
            m_tiles.erase(oldest);
            // The texture still shows its former cell.
            reused.stale = true;
            it = m_tiles.emplace(key, reused).first;
        } else {
            SDL_RendererInfo info;
            Uint32 format = SDL_GetRendererInfo(m_r, &info) == 0 && info.num_texture_formats > 0
                                ? info.texture_formats[0]
                                : Uint32(SDL_PIXELFORMAT_ARGB8888);
            SDL_Texture* t = SDL_CreateTexture(m_r, format, SDL_TEXTUREACCESS_TARGET, k_size, k_size);
            if (!t) {
                // Failure is permanent: later calls return null at once, even for tiles already
                // held.
                m_failed = true;
                return nullptr;
            }
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
            it = m_tiles.emplace(key, Tile{t, true, frame}).first;
        }
    }
    // Also replaces the old stamp on a reused tile, which would otherwise be evicted next.
    it->second.last_used = frame;
    stale = it->second.stale;
    return it->second.texture;
}

void WorldTiles::mark_drawn(Key key) {
    if (auto it = m_tiles.find(key); it != m_tiles.end()) it->second.stale = false;
}

void WorldTiles::forget_unused(std::uint64_t frame) {
    // Tiles not looked at for ten seconds go even within the limit.
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        // Adding to last_used avoids unsigned wraparound while frame is below 600.
        if (it->second.last_used + 600 < frame) {
            SDL_DestroyTexture(it->second.texture);
            it = m_tiles.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace hs
