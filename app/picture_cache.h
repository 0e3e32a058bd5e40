#pragma once
// Everything the painter draws from a picture, made once for one
// SDL_Renderer and kept while it is used: fonts by size, text pictures,
// sprites from the assets folder, emoji and drawn pictures at the sizes they
// are shown, and plain-colour pictures (translucent tints and opaque bands)
// that are cheaper to copy than to fill in SDL's software path.
//
// Emoji come from the colour emoji font (Noto Color Emoji) rendered once
// at its own size and scaled down with a box filter for each size shown;
// drawings are drawn from shapes at twice the size and scaled down, so
// their edges are smooth. Both stay within a budget of pixels, the least
// recently used going first.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

#include "app/face_pixels.h"

namespace hs {

class Pen;
enum class TextAlign { Left, Center, Right };

class PictureCache {
public:
    struct Picture {
        SDL_Texture* texture = nullptr;  // null: nothing to draw (a missing sprite file)
        int w = 0, h = 0;
    };

    // Rows of an opaque band (strip()); a taller rectangle takes several copies.
    static constexpr int k_strip_rows = 32;

    PictureCache(SDL_Renderer* renderer, std::filesystem::path assets_dir);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // A new frame begins; pictures not used for a while are let go after it.
    void begin_frame() { ++m_frame; }
    void forget_unused();

    // A text in one colour (its alpha is the caller's to apply), wrapped at
    // `wrap` pixels when that is above zero; null when there is nothing to
    // draw or no font.
    const Picture* text(const std::string& s, int pixel_size, glm::vec4 color, int wrap, TextAlign align,
                        bool bold = false);
    // A picture under the assets folder; its texture is null when the file is
    // missing, unreadable or outside the folder (said once in the log).
    const Picture& sprite(const std::string& file);
    // An emoji or a drawing ("draw:NAME") made for a box of about `size`
    // output pixels: an emoji keeps its shape inside the box, a drawing
    // fills it in `color` (emoji ignore it: tint them at the copy). Its
    // texture is null when the name cannot be drawn (said once in the log).
    const Picture& picture(const std::string& name, glm::ivec2 size, glm::vec4 color);
    // A button's or a panel's face, `size` pixels with corners of `radius`,
    // drawn with its shading and soft shadow into a picture k_face_margin
    // larger on every side.
    static constexpr int k_face_margin = 10;
    const Picture& face(glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style);
    // The pixels the emoji and drawings take now, and their budget.
    std::int64_t picture_pixels() const { return m_picture_pixels; }
    static constexpr std::int64_t k_picture_budget = 6 << 20;

    // A plain colour picture without alpha of that size, for translucent
    // rectangles; null when the renderer cannot make one or the pictures
    // made so far are already at their limit.
    SDL_Texture* tint(int w, int h, std::uint32_t rgb);
    // An opaque band of that colour, `width` wide and k_strip_rows high,
    // copied in pieces for large opaque rectangles; null as for tint().
    SDL_Texture* strip(int width, std::uint32_t rgb);

private:
    struct TextKey {
        std::string text;
        int pixel_size;
        std::uint32_t rgb;
        int wrap;
        TextAlign align;
        bool bold;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextPicture {
        Picture picture;
        std::uint64_t last_used = 0;
    };
    struct PlainKey {
        int w, h;
        std::uint32_t rgb;
        auto operator<=>(const PlainKey&) const = default;
    };
    struct PlainPicture {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_used = 0;
    };

    struct PictureKey {
        std::string name;
        int w, h;
        std::uint32_t rgba;
        auto operator<=>(const PictureKey&) const = default;
    };
    struct SizedPicture {
        Picture picture;
        std::uint64_t last_used = 0;
    };

    TTF_Font* font(int pixel_size, bool bold = false);
    SDL_Surface* emoji_surface(const std::string& text);
    SDL_Texture* make_emoji(const std::string& text, glm::ivec2 size, int& w, int& h);
    SDL_Texture* make_drawing(const std::string& name, glm::ivec2 size, glm::vec4 color);
    SDL_Texture* face_texture(glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style);
    SDL_Texture* render_smooth(glm::ivec2 size, const std::function<void(Pen&)>& draw);
    void keep_within_budget();
    SDL_Texture* plain_picture(const PlainKey& key, bool opaque);

    SDL_Renderer* m_renderer;
    std::filesystem::path m_assets_dir;
    std::map<int, TTF_Font*> m_fonts;
    bool m_font_missing = false;
    std::map<TextKey, TextPicture> m_texts;
    std::map<std::string, Picture> m_sprites;
    TTF_Font* m_emoji_font = nullptr;
    bool m_emoji_missing = false;
    std::map<std::string, SDL_Surface*> m_emoji_sources;  // the font's own size, kept while their pictures are
    std::map<PictureKey, SizedPicture> m_pictures;
    std::map<std::string, bool> m_picture_warned;
    std::int64_t m_picture_pixels = 0;
    std::map<PlainKey, PlainPicture> m_tints, m_strips;
    std::int64_t m_plain_pixels = 0;
    std::uint64_t m_frame = 0;
};

// TTF and IMG started once for the process (a software renderer needs no
// video). False, with the reason, when they cannot start.
bool start_drawing_libraries(std::string& error);

}  // namespace hs
