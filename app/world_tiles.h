#pragma once
// The still part of the world drawn once into square pictures laid on a
// grid in world space (at the view's scale and turn), so that while only
// the camera moves a frame is a handful of copies at a whole-pixel offset.
// A thing that changes redraws only the tiles under where it was and where
// it is; a new scale or turn of the view starts the grid afresh. Tiles are
// kept up to a fixed number, the least recently used going first.
#include <SDL.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <vector>

namespace hs {

class WorldTiles {
public:
    static constexpr int k_size = 256;      // pixels a side
    static constexpr int k_max_tiles = 96;  // about 25 MB

    struct Key {
        int x, y;
        auto operator<=>(const Key&) const = default;
    };

    explicit WorldTiles(SDL_Renderer* renderer) : m_r(renderer) {}
    ~WorldTiles();
    WorldTiles(const WorldTiles&) = delete;
    WorldTiles& operator=(const WorldTiles&) = delete;

    // The grid is for one scale, turn and cut of the world into still and
    // moving parts; a different one lets every tile go.
    void set_view(float ppm, glm::vec2 up, std::uint64_t content);
    // What lies in this rectangle of plane pixels changed.
    void invalidate(glm::vec2 lo, glm::vec2 hi);
    void clear();

    // The tile's picture, made when missing; `stale` says it must be drawn.
    // Null when the renderer cannot draw into pictures.
    SDL_Texture* tile(Key key, std::uint64_t frame, bool& stale);
    void mark_drawn(Key key);
    void forget_unused(std::uint64_t frame);
    bool failed() const { return m_failed; }
    std::size_t count() const { return m_tiles.size(); }

private:
    struct Tile {
        SDL_Texture* texture = nullptr;
        bool stale = true;
        std::uint64_t last_used = 0;
    };
    SDL_Renderer* m_r;
    std::map<Key, Tile> m_tiles;
    float m_ppm = 0;
    glm::vec2 m_up{0, 0};
    std::uint64_t m_content = 0;
    bool m_failed = false;
};

}  // namespace hs
