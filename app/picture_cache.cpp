/*
 * Makes textures for one SDL_Renderer on first request and hands them out again while they stay in
 * use. Each lookup builds a key, searches its map, makes what is absent and, except for sprites
 * and fonts, stamps the entry with the shared frame counter m_frame. A frame runs begin_frame(),
 * then the lookups, then forget_unused(), which destroys entries whose stamp has grown old and
 * gives their pixels back to the two running totals. Returned pictures point into map entries or
 * at textures the cache owns, so callers must not destroy them or hold them past forget_unused().
 */
#include "app/picture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/drawings.h"
#include "app/face_pixels.h"
#include "app/pen.h"
#include "app/sdl_colour.h"
#include "platform/log.h"
#include "platform/visual.h"

namespace hs {

namespace {

constexpr const char* k_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* k_bold_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::uint64_t k_text_keep_frames = 120;  // a text unused this long is dropped
// Plain-colour pictures stay within about 16 MB all together, and go when
// unused for half a second.
constexpr std::int64_t k_plain_max_pixels = 4 << 20;
constexpr std::uint64_t k_plain_keep_frames = 30;

constexpr const char* k_emoji_font_file = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
constexpr int k_emoji_font_size = 109;  // the colour font's one bitmap size (136 × 128 pictures)
constexpr std::uint64_t k_picture_keep_frames = 300;  // within budget, unused pictures stay this long

// Sizes are made in steps so that a picture growing by a pixel is not made
// again: fine steps while small, coarser above.
int size_step(int px) {
    // The lower bound of 2 keeps zero and negative sizes from making an empty picture. Then px
    // rounds up to a multiple of its step: 45 becomes 48 (step 4), 50 becomes 56 (step 8), 130
    // becomes 144 (step 16) and 300 becomes 320 (step 32).
    px = std::max(px, 2);
    int step = px <= 48 ? 4 : px <= 128 ? 8 : px <= 256 ? 16 : 32;
    return (px + step - 1) / step * step;
}

// The colour moves up eight bits and alpha takes the low byte, so two colours that differ only in
// alpha get different picture keys.
std::uint32_t pack_rgba(glm::vec4 c) { return pack_rgb(c) << 8 | colour_byte(c.a); }

// A box-filtered copy of an ARGB8888 surface at w × h: every target pixel
// averages an n × n grid of samples, weighted by alpha so that clear
// pixels lend no colour.
SDL_Surface* box_scaled(SDL_Surface* src, int w, int h) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out || !src) return out;
    SDL_LockSurface(src);
    const float sx = float(src->w) / float(w), sy = float(src->h) / float(h);
    // Enough samples per axis to touch each source pixel, up to 8: shrinking 136 pixels to 40 is a
    // ratio of 3.4, so n is 4 and 16 samples make one target pixel. Beyond a ratio of 8 some
    // source pixels are skipped, which bounds the cost.
    const int n = std::clamp(int(std::ceil(std::max(sx, sy))), 1, 8);
    auto* dst_pixels = static_cast<Uint32*>(out->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < n; ++j) {
                // Samples sit at the middle of their grid cells; the min keeps float rounding at
                // the last row from reading past the surface.
                int yy = std::min(src->h - 1, int((float(y) + (float(j) + 0.5f) / float(n)) * sy));
                auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + yy * src->pitch);
                for (int i = 0; i < n; ++i) {
                    int xx = std::min(src->w - 1, int((float(x) + (float(i) + 0.5f) / float(n)) * sx));
                    Uint32 p = row[xx];
                    float pa = float(p >> 24) / 255.0f;
                    r += float((p >> 16) & 0xFF) * pa;
                    g += float((p >> 8) & 0xFF) * pa;
                    b += float(p & 0xFF) * pa;
                    a += pa;
                }
            }
            Uint32 v = 0;
            // Colour is divided by the summed alpha, not by the number of samples. With n = 2, one
            // opaque red sample and three clear ones give a = 1 and r = 255: red stays 255 while
            // alpha becomes 255 / 4, rounded to 64. With next to no coverage the pixel stays 0,
            // which also avoids dividing by zero.
            if (a > 1e-4f) {
                auto byte = [](float f) { return Uint32(std::clamp(std::lround(f), 0L, 255L)); };
                v = byte(a * 255.0f / float(n * n)) << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a);
            }
            dst_pixels[y * (out->pitch / 4) + x] = v;
        }
    }
    SDL_UnlockSurface(src);
    return out;
}

// A copy at half the size of a source whose colours carry their alpha
// (what blending onto a clear picture leaves), in integers: each target
// pixel is the mean of a 2 × 2 block.
SDL_Surface* halved(SDL_Surface* src) {
    // Integer halves: row 2y + 1 and column 2x + 1 exist for each target pixel, and an odd last
    // row or column would be left out. render_smooth() passes even sizes.
    const int w = src->w / 2, h = src->h / 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return out;
    SDL_LockSurface(src);
    auto* dst_pixels = static_cast<Uint32*>(out->pixels);
    for (int y = 0; y < h; ++y) {
        auto* row0 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + 2 * y * src->pitch);
        auto* row1 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (2 * y + 1) * src->pitch);
        Uint32* dst = dst_pixels + y * (out->pitch / 4);
        for (int x = 0; x < w; ++x) {
            const Uint32 p[4] = {row0[2 * x], row0[2 * x + 1], row1[2 * x], row1[2 * x + 1]};
            Uint32 a = 0, r = 0, g = 0, b = 0;
            for (Uint32 q : p) {
                a += q >> 24;
                r += (q >> 16) & 0xFF;
                g += (q >> 8) & 0xFF;
                b += q & 0xFF;
            }
            // No coverage in the block means there is nothing to divide by, so the pixel is fully
            // clear.
            if (a == 0) {
                dst[x] = 0;
                continue;
            }
            // Colour over coverage, as the float filter: sum / (a / 255), rounded.
            auto unpremultiplied = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
            // Alpha is the rounded mean of four, while colour is divided by the alpha sum. Two
            // opaque red pixels beside two clear ones give a = 510 and r = 510: alpha is 512 / 4 =
            // 128 and red is back at 255. The cap at 255 catches colour sums that rounding in the
            // blend left above the alpha sum.
            dst[x] = ((a + 2) / 4) << 24 | unpremultiplied(r) << 16 | unpremultiplied(g) << 8 | unpremultiplied(b);
        }
    }
    SDL_UnlockSurface(src);
    return out;
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::filesystem::path assets_dir)
    : m_renderer(renderer), m_assets_dir(std::move(assets_dir)) {}

// The renderer must still exist here, since these textures belong to it, and SDL_ttf must still be
// running for the fonts to close. Only sprites and sized pictures are tested for null, because
// those two maps also remember failures; texts and plain pictures are stored only once they have a
// texture.
PictureCache::~PictureCache() {
    for (auto& [k, t] : m_texts) SDL_DestroyTexture(t.picture.texture);
    for (auto& [k, s] : m_sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [k, t] : m_tints) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : m_strips) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : m_fonts) TTF_CloseFont(f);
    for (auto& [k, p] : m_pictures)
        if (p.picture.texture) SDL_DestroyTexture(p.picture.texture);
    for (auto& [k, s] : m_emoji_sources) SDL_FreeSurface(s);
    if (m_emoji_font) TTF_CloseFont(m_emoji_font);
}

// Returns the emoji at the font's own size, trimmed to its ink, or null. The surface stays owned
// by m_emoji_sources, so callers must not free it. A font that fails to open sets m_emoji_missing,
// and no later call tries it again. A text that fails to render is not remembered here; picture()
// keeps the null result for its size instead.
SDL_Surface* PictureCache::emoji_surface(const std::string& text) {
    if (auto it = m_emoji_sources.find(text); it != m_emoji_sources.end()) return it->second;
    if (!m_emoji_font && !m_emoji_missing) {
        m_emoji_font = TTF_OpenFont(k_emoji_font_file, k_emoji_font_size);
        if (!m_emoji_font) {
            m_emoji_missing = true;
            debug_log().error(std::string("cannot open the emoji font ") + k_emoji_font_file + ": " + TTF_GetError() +
                              " (install fonts-noto-color-emoji; pictures are drawn as shapes)");
        }
    }
    if (!m_emoji_font) return nullptr;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(m_emoji_font, text.c_str(), SDL_Color{255, 255, 255, 255});
    SDL_Surface* argb = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!argb) return nullptr;
    // The font leaves room beside the picture: keep what has ink.
    SDL_LockSurface(argb);
    // The box starts inside out, so if no pixel has alpha above 8 it stays that way, the test
    // below fails and the result is null. Fainter pixels do not widen the box.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) > 8) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    SDL_UnlockSurface(argb);
    SDL_Surface* trimmed = nullptr;
    if (x1 >= x0 && y1 >= y0) {
        trimmed = SDL_CreateRGBSurfaceWithFormat(0, x1 - x0 + 1, y1 - y0 + 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect from{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
        // Copy the pixels as they are, alpha included. Blending onto the clear target would
        // multiply the colours by their alpha and darken soft edges.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
        if (trimmed) SDL_BlitSurface(argb, &from, trimmed, nullptr);
    }
    SDL_FreeSurface(argb);
    if (!trimmed) return nullptr;
    return m_emoji_sources.emplace(text, trimmed).first->second;
}

// Writes w and h only once a source exists. They give the fitted size, which can be smaller than
// the box: a 120 × 110 source in a 48 × 48 box has k = 0.4 and comes out 48 × 44.
SDL_Texture* PictureCache::make_emoji(const std::string& text, glm::ivec2 size, int& w, int& h) {
    SDL_Surface* src = emoji_surface(text);
    if (!src) return nullptr;
    // Fit inside the box, never above the font's own size.
    float k = std::min({float(size.x) / float(src->w), float(size.y) / float(src->h), 1.0f});
    w = std::max(1, int(std::lround(float(src->w) * k)));
    h = std::max(1, int(std::lround(float(src->h) * k)));
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> scaled(box_scaled(src, w, h), SDL_FreeSurface);
    if (!scaled) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, scaled.get());
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

// Passes half the size because the pen's frame has its origin in the middle of the picture. The
// lambda captures by reference, which holds because render_smooth() calls it before returning.
SDL_Texture* PictureCache::make_drawing(const std::string& name, glm::ivec2 size, glm::vec4 color) {
    return render_smooth(size, [&](Pen& pen) { draw_picture(pen, name, glm::vec2(size) / 2.0f, color); });
}

// Drawn by a software renderer of its own into a picture twice the size,
// then box filtered down: smooth edges from shapes that have none. The
// window's renderer is left as it was, and nothing is read back from it.
SDL_Texture* PictureCache::render_smooth(glm::ivec2 size, const std::function<void(Pen&)>& draw) {
    using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    SurfacePtr big(SDL_CreateRGBSurfaceWithFormat(0, size.x * 2, size.y * 2, 32, SDL_PIXELFORMAT_ARGB8888),
                   SDL_FreeSurface);
    if (!big) return nullptr;
    SDL_Renderer* pen_renderer = SDL_CreateSoftwareRenderer(big.get());
    if (!pen_renderer) return nullptr;
    SDL_SetRenderDrawBlendMode(pen_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(pen_renderer, 0, 0, 0, 0);
    SDL_RenderClear(pen_renderer);
    // From here shapes blend onto clear pixels, which stores colour already multiplied by alpha:
    // white at half alpha is kept as about 128. That is the form halved() expects and undoes.
    SDL_SetRenderDrawBlendMode(pen_renderer, SDL_BLENDMODE_BLEND);
    {
        Pen pen(pen_renderer);
        // The origin is the centre of the double-size surface, one local unit is two of its
        // pixels, and y points up. For a 48 × 32 picture the surface is 96 × 64 and the origin
        // (48, 32), so local (24, 16) lands on (96, 0), the top right corner.
        pen.set_frame({{float(size.x), float(size.y)}, {2, 0}, {0, -2}});
        draw(pen);
    }
    SDL_DestroyRenderer(pen_renderer);
    SDL_Texture* out = nullptr;
    SurfacePtr small(halved(big.get()), SDL_FreeSurface);
    if (small) out = SDL_CreateTextureFromSurface(m_renderer, small.get());
    if (out) {
        SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(out, SDL_ScaleModeLinear);
    }
    return out;
}

// A face drawn straight into a texture's own pixels: no picture made first
// and copied (a whole-screen backdrop is 3.7 MB).
SDL_Texture* PictureCache::face_texture(glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style) {
    const glm::ivec2 whole = face_picture_size(size, k_face_margin, style);
    SDL_Texture* t = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, whole.x, whole.y);
    if (!t) return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) == 0) {
        // The surface only wraps the locked pixels: freeing it releases the wrapper, not the
        // memory. Drawing has to happen between lock and unlock, as the pointer means nothing
        // afterwards. If the wrapper cannot be made, the texture is still unlocked before it is
        // destroyed.
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> target(
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, whole.x, whole.y, 32, pitch, SDL_PIXELFORMAT_ARGB8888),
            SDL_FreeSurface);
        if (target) draw_face_into(target.get(), size, radius, color, style);
        SDL_UnlockTexture(t);
        if (target) return t;
    }
    SDL_DestroyTexture(t);
    return nullptr;
}

// Sizes are exact here, not stepped as in picture(). Outside 2 to 2048 on either side the shared
// empty picture comes back and nothing is stored. The returned w and h are those of the whole
// picture from face_picture_size(), not the `size` asked for.
const PictureCache::Picture& PictureCache::face(glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style) {
    static const Picture none;
    if (size.x < 2 || size.y < 2 || size.x > 2048 || size.y > 2048) return none;
    const int margin = k_face_margin;
    const char* names[] = {"face:button", "face:panel", "face:backdrop"};
    // The style indexes `names`, so the array must follow the order of the FaceStyle values and
    // grow with them. Style and rounded radius go into the name: a button of radius 6.4 is
    // "face:button:6", and radii that round alike share the picture made first.
    PictureKey key{names[int(style)], size.x, size.y, pack_rgba(color)};
    key.name += ":" + std::to_string(int(std::lround(radius)));
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        Picture made;
        const glm::ivec2 whole = face_picture_size(size, margin, style);
        made.texture = face_texture(size, radius, color, style);
        if (made.texture) {
            SDL_SetTextureBlendMode(made.texture, style == FaceStyle::Backdrop ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(made.texture, SDL_ScaleModeLinear);
        }
        made.w = whole.x;
        made.h = whole.y;
        if (made.texture) m_picture_pixels += std::int64_t(made.w) * made.h;
        // A failed face is stored too, with a null texture and no pixels counted, so it is not
        // tried again every frame. The stamp of 0 is replaced just below, for new and found
        // entries alike.
        it = m_pictures.emplace(std::move(key), SizedPicture{made, 0}).first;
    }
    it->second.last_used = m_frame;
    return it->second.picture;
}

// File names go to sprite(), where size and colour play no part. Other names are looked up by
// stepped size, so the picture returned may be larger or smaller than the box asked for and the
// caller has to scale it.
const PictureCache::Picture& PictureCache::picture(const std::string& name, glm::ivec2 size, glm::vec4 color) {
    static const Picture none;
    const PictureKind kind = picture_kind(name);
    if (kind == PictureKind::File) return sprite(name);
    PictureKey key{name, 0, 0, 0};
    if (kind == PictureKind::Emoji) {
        // One size step for the longer side; the shape is the emoji's own.
        int s = std::min(size_step(std::max(size.x, size.y)), 256);
        // The key's colour stays 0, so one emoji picture serves all colours. A 100 × 30 request
        // uses a 104 × 104 box.
        key.w = key.h = s;
    } else {
        // Drawings step each side by itself, so 100 × 30 becomes 104 × 32, and their colour is
        // part of the key.
        key.w = std::min(size_step(size.x), 1024);
        key.h = std::min(size_step(size.y), 1024);
        key.rgba = pack_rgba(color);
    }
    auto it = m_pictures.find(key);
    if (it == m_pictures.end()) {
        Picture made;
        if (kind == PictureKind::Emoji) {
            made.texture = make_emoji(name, {key.w, key.h}, made.w, made.h);
        } else if (is_drawing_name(std::string_view(name).substr(5))) {
            made.texture = make_drawing(name.substr(5), {key.w, key.h}, color);
            made.w = key.w;
            made.h = key.h;
        }
        if (!made.texture && !m_picture_warned[name]) {
            m_picture_warned[name] = true;
            debug_log().warning("cannot draw the picture \"" + name + "\"" +
                                (kind == PictureKind::Drawing ? " (no drawing of that name)" : "") + "; drawn as a shape");
        }
        // A drawing that failed is not stored and is tried again at the next call;
        // m_picture_warned keeps the log to one line per name. A failed emoji is stored below with
        // its null texture.
        if (!made.texture && kind == PictureKind::Drawing) return none;
        if (made.texture) m_picture_pixels += std::int64_t(made.w) * made.h;
        it = m_pictures.emplace(std::move(key), SizedPicture{made, 0}).first;
    }
    it->second.last_used = m_frame;
    return it->second.picture;
}

void PictureCache::keep_within_budget() {
    // Unused a good while: let go. Still over: the least recently used go,
    // but never one drawn this frame.
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        // With a stamp of 100 an entry is kept through frame 400. The sweep runs at multiples of
        // 60 unless the budget is exceeded, so it normally goes at frame 420. Only entries with a
        // texture were counted, hence the factor of 0 or 1 when the pixels are given back.
        if (it->second.last_used + k_picture_keep_frames < m_frame) {
            if (it->second.picture.texture) SDL_DestroyTexture(it->second.picture.texture);
            m_picture_pixels -= std::int64_t(it->second.picture.w) * it->second.picture.h * (it->second.picture.texture != nullptr);
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
    while (m_picture_pixels > k_picture_budget) {
        auto oldest = std::min_element(m_pictures.begin(), m_pictures.end(), [](const auto& a, const auto& b) {
            return a.second.last_used < b.second.last_used;
        });
        // If even the oldest entry was used this frame, all were, and the total may stay above the
        // budget until a later frame. Without this break the loop would destroy textures still in
        // use.
        if (oldest == m_pictures.end() || oldest->second.last_used >= m_frame) break;
        if (oldest->second.picture.texture) {
            SDL_DestroyTexture(oldest->second.picture.texture);
            m_picture_pixels -= std::int64_t(oldest->second.picture.w) * oldest->second.picture.h;
        }
        m_pictures.erase(oldest);
    }
    // The font-size sources of emoji no longer shown at any size go too.
    for (auto it = m_emoji_sources.begin(); it != m_emoji_sources.end();) {
        // Emoji entries in m_pictures carry the plain text as their name, so one remaining size is
        // enough to keep the source. This must come after both removals above, which may take the
        // last size away.
        bool used = std::any_of(m_pictures.begin(), m_pictures.end(), [&](const auto& p) { return p.first.name == it->first; });
        if (!used) {
            SDL_FreeSurface(it->second);
            it = m_emoji_sources.erase(it);
        } else {
            ++it;
        }
    }
}

// Opens each size and weight once and keeps it until the destructor. The key packs both: size 16
// is 32 plain and 33 bold. When the plain file serves as the bold one it gets a handle of its own,
// so each map entry can be closed exactly once.
TTF_Font* PictureCache::font(int pixel_size, bool bold) {
    if (m_font_missing) return nullptr;
    const int key = pixel_size * 2 + (bold ? 1 : 0);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = bold ? TTF_OpenFont(k_bold_font_file, pixel_size) : nullptr;
    if (!f) f = TTF_OpenFont(k_font_file, pixel_size);  // no bold face: the plain one
    if (!f) {
        m_font_missing = true;  // one line, not one per frame
        debug_log().error(std::string("cannot open the font ") + k_font_file + ": " + TTF_GetError() +
                          " (texts are not drawn)");
        return nullptr;
    }
    m_fonts[key] = f;
    return f;
}

// The key leaves alpha out and the text is rendered opaque, so fading a text reuses one picture.
// Failures are not stored: a text that could not be rendered is tried again at the next call.
const PictureCache::Picture* PictureCache::text(const std::string& s, int pixel_size, glm::vec4 color, int wrap,
                                                TextAlign align, bool bold) {
    if (s.empty() || pixel_size < 2) return nullptr;
    TextKey key{s, pixel_size, pack_rgb(color), wrap, align, bold};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(pixel_size, bold);
        if (!f) return nullptr;
        // Alignment is a setting of the font, which texts of the same size and weight share, so it
        // has to be set before each rendering.
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Color c = to_sdl({color.r, color.g, color.b, 1});
        // A wrap of 0 breaks lines only at newlines; the max keeps a negative value from turning
        // into a huge unsigned width.
        SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), c, Uint32(std::max(wrap, 0)));
        if (!surf) return nullptr;
        Picture pic;
        pic.texture = SDL_CreateTextureFromSurface(m_renderer, surf);
        pic.w = surf->w;
        pic.h = surf->h;
        SDL_FreeSurface(surf);
        if (!pic.texture) return nullptr;
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        it = m_texts.emplace(std::move(key), TextPicture{pic, 0}).first;
    }
    it->second.last_used = m_frame;
    return &it->second.picture;
}

// Sprites are kept until the destructor and count towards no budget. A failure is stored as an
// empty picture, which is why it is logged once and the file is not looked for again.
const PictureCache::Picture& PictureCache::sprite(const std::string& file) {
    auto it = m_sprites.find(file);
    if (it != m_sprites.end()) return it->second;
    Picture s;
    // Pictures come from the assets folder only.
    std::filesystem::path rel = std::filesystem::path(file).lexically_normal();
    // Normalising first folds inner steps: "a/../b.png" becomes "b.png" and passes, while
    // "a/../../b.png" becomes "../b.png" and is refused by its first part.
    if (rel.is_absolute() || rel.empty() || *rel.begin() == "..") {
        debug_log().warning("sprite \"" + file + "\" is not a path inside the assets folder; drawn as a shape");
    } else {
        std::filesystem::path full = m_assets_dir / rel;
        if (SDL_Texture* t = IMG_LoadTexture(m_renderer, full.string().c_str())) {
            s.texture = t;
            SDL_QueryTexture(t, nullptr, nullptr, &s.w, &s.h);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        } else {
            debug_log().warning("cannot load the sprite " + full.string() + ": " + IMG_GetError() +
                                "; drawn as a shape");
        }
    }
    return m_sprites.emplace(file, s).first->second;
}

SDL_Texture* PictureCache::tint(int w, int h, std::uint32_t rgb) { return plain_picture({w, h, rgb}, false); }

SDL_Texture* PictureCache::strip(int width, std::uint32_t rgb) { return plain_picture({width, k_strip_rows, rgb}, true); }

// Translucent ones are RGB without alpha (blended with the alpha modulation,
// two pixels a step); opaque ones are in the renderer's own format, so a copy
// is a plain row copy.
SDL_Texture* PictureCache::plain_picture(const PlainKey& key, bool opaque) {
    // Tints and bands need separate maps because the same size and colour can be asked for in both
    // kinds, which differ in pixel format and blend mode. They share the one limit in
    // m_plain_pixels.
    auto& pictures = opaque ? m_strips : m_tints;
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // Colours that change every frame must not pile up pictures.
        const std::int64_t pixels = std::int64_t(key.w) * key.h;
        // Nothing is evicted to make room; the caller gets null until forget_unused() drops older
        // pictures. A band 1280 wide takes 1280 × 32 = 40960 pixels, so 102 of them fit.
        if (m_plain_pixels + pixels > k_plain_max_pixels) return nullptr;
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, key.w, key.h, 32,
                                                           opaque ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        if (!surf) return nullptr;
        SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, Uint8(key.rgb >> 16), Uint8(key.rgb >> 8), Uint8(key.rgb), 255));
        SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, surf);
        SDL_FreeSurface(surf);
        if (!t) return nullptr;
        m_plain_pixels += pixels;
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        it = pictures.emplace(key, PlainPicture{t, 0}).first;
    }
    it->second.last_used = m_frame;
    return it->second.texture;
}

// Call it once the frame's lookups are done, so that what was drawn carries the current stamp.
// Texts and plain pictures are checked at every call: stamped at frame 100, a text goes at 221 and
// a plain picture at 131.
void PictureCache::forget_unused() {
    if (m_frame % 60 == 0 || m_picture_pixels > k_picture_budget) keep_within_budget();
    for (auto it = m_texts.begin(); it != m_texts.end();) {
        if (it->second.last_used + k_text_keep_frames < m_frame) {
            SDL_DestroyTexture(it->second.picture.texture);
            it = m_texts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* pictures : {&m_tints, &m_strips})
        for (auto it = pictures->begin(); it != pictures->end();) {
            if (it->second.last_used + k_plain_keep_frames < m_frame) {
                // Subtract what plain_picture() added, taken from the key, before erase() destroys
                // that key.
                m_plain_pixels -= std::int64_t(it->first.w) * it->first.h;
                SDL_DestroyTexture(it->second.texture);
                it = pictures->erase(it);
            } else {
                ++it;
            }
        }
}

bool start_drawing_libraries(std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    // The static makes IMG_Init run once for the process and remembers its result, so a failed
    // start stays failed. SDL_ttf is checked first and is tried again at each call until it runs.
    // `error` is written only on failure.
    static const bool image_started = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!image_started) {
        error = std::string("cannot start SDL_image: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace hs
