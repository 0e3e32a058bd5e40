#include "app/picture_cache.h"

#include <SDL_image.h>

#include "app/sdl_colour.h"
#include "platform/log.h"

namespace hs {

namespace {

constexpr const char* k_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::uint64_t k_text_keep_frames = 120;  // a text unused this long is dropped
// Plain-colour pictures stay within about 16 MB all together, and go when
// unused for half a second.
constexpr std::int64_t k_plain_max_pixels = 4 << 20;
constexpr std::uint64_t k_plain_keep_frames = 30;

}  // namespace

PictureCache::PictureCache(SDL_Renderer* renderer, std::filesystem::path assets_dir)
    : m_renderer(renderer), m_assets_dir(std::move(assets_dir)) {}

PictureCache::~PictureCache() {
    for (auto& [k, t] : m_texts) SDL_DestroyTexture(t.picture.texture);
    for (auto& [k, s] : m_sprites)
        if (s.texture) SDL_DestroyTexture(s.texture);
    for (auto& [k, t] : m_tints) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : m_strips) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : m_fonts) TTF_CloseFont(f);
}

TTF_Font* PictureCache::font(int pixel_size) {
    if (m_font_missing) return nullptr;
    auto it = m_fonts.find(pixel_size);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(k_font_file, pixel_size);
    if (!f) {
        m_font_missing = true;  // one line, not one per frame
        debug_log().error(std::string("cannot open the font ") + k_font_file + ": " + TTF_GetError() +
                          " (texts are not drawn)");
        return nullptr;
    }
    m_fonts[pixel_size] = f;
    return f;
}

const PictureCache::Picture* PictureCache::text(const std::string& s, int pixel_size, glm::vec4 color, int wrap,
                                                TextAlign align) {
    if (s.empty() || pixel_size < 2) return nullptr;
    TextKey key{s, pixel_size, pack_rgb(color), wrap, align};
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(pixel_size);
        if (!f) return nullptr;
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Color c = to_sdl({color.r, color.g, color.b, 1});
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

const PictureCache::Picture& PictureCache::sprite(const std::string& file) {
    auto it = m_sprites.find(file);
    if (it != m_sprites.end()) return it->second;
    Picture s;
    // Pictures come from the assets folder only.
    std::filesystem::path rel = std::filesystem::path(file).lexically_normal();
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
    auto& pictures = opaque ? m_strips : m_tints;
    auto it = pictures.find(key);
    if (it == pictures.end()) {
        // Colours that change every frame must not pile up pictures.
        const std::int64_t pixels = std::int64_t(key.w) * key.h;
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

void PictureCache::forget_unused() {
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
    static const bool image_started = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!image_started) {
        error = std::string("cannot start SDL_image: ") + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace hs
