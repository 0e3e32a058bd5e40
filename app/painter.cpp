#include "app/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "app/sdl_colour.h"
#include "platform/game_host.h"
#include "platform/kits/touch_stick.h"
#include "platform/media.h"
#include "platform/screen_layout.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "platform/visual.h"

namespace hs {

namespace {

// What a modal panel lays over the screen behind it.
constexpr glm::vec4 k_modal_dim{0.0f, 0.0f, 0.0f, 0.45f};

// Translucent rectangles as plain-colour pictures: smaller ones stay fills.
constexpr int k_tint_min_pixels = 256;
constexpr int k_strip_min_pixels = 64;  // opaque ones: tiny ones stay fills
constexpr int k_strip_rows = PictureCache::k_strip_rows;

// Outdoors: dark enough that the screen layer's white texts read over it.
const glm::vec4 k_ground{0.29f, 0.34f, 0.32f, 1};
const glm::vec4 k_grid{1, 1, 1, 0.05f};

// ---- colours --------------------------------------------------------------

glm::vec4 with_alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, a}; }
glm::vec4 shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
glm::vec4 lighten(glm::vec4 c, float k) { return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a}; }
float luminance(glm::vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
glm::vec4 greyed(glm::vec4 c) {
    float l = luminance(c);
    glm::vec4 g = glm::mix(c, glm::vec4(l, l, l, c.a), 0.7f);
    return {g.r * 0.8f, g.g * 0.8f, g.b * 0.8f, c.a * 0.6f};
}

// ---- the world from above ---------------------------------------------------

struct WorldView {
    glm::vec2 center{0, 0};  // ground x, z at the middle of the output
    glm::vec2 up{0, 1}, right{1, 0};
    float ppm = 45;  // output pixels per metre
    glm::vec2 screen_center{640, 360};

    glm::vec2 to_screen(glm::vec2 ground) const {
        glm::vec2 d = ground - center;
        return screen_center + glm::vec2(glm::dot(d, right), -glm::dot(d, up)) * ppm;
    }
    glm::vec2 to_ground(glm::vec2 screen) const {
        glm::vec2 d = (screen - screen_center) / ppm;
        return center + right * d.x - up * d.y;
    }
};

// The view through one camera: the middle of `frame` (output pixels) is
// where it stands, and its view_size spans the frame's height.
WorldView view_through(const Camera* cam, glm::vec2 screen_center, float frame_height) {
    WorldView v;
    v.screen_center = screen_center;
    float view_size = 12;
    if (cam) {
        const GameObject& o = cam->game_object();
        glm::vec3 p = o.position();
        v.center = {p.x, p.z};
        if (cam->view_size > 0) view_size = cam->view_size;
        // The top of the screen is where the camera looks, or, looking
        // straight down, where its top points.
        glm::vec3 f = o.forward(), u = o.up();
        glm::vec2 g{f.x + u.x, f.z + u.z};
        if (glm::length(g) > 1e-4f) v.up = glm::normalize(g);
        v.right = {v.up.y, -v.up.x};
    }
    v.ppm = frame_height / view_size;
    return v;
}

// The screen's view: the deepest shown camera that no camera view uses.
WorldView world_view(Engine& engine, glm::ivec2 output) {
    const Camera* best = nullptr;
    std::vector<const Camera*> in_views;
    engine.for_each_object([&](GameObject& o) {
        if (auto* cv = o.get_component<CameraView>(); cv && o.active_in_hierarchy())
            if (const Camera* c = cv->camera.get()) in_views.push_back(c);
    });
    engine.for_each_object([&](GameObject& o) {
        if (!o.active_in_hierarchy()) return;
        auto* cam = o.get_component<Camera>();
        if (!cam || !cam->enabled() || std::find(in_views.begin(), in_views.end(), cam) != in_views.end()) return;
        if (!best || cam->depth > best->depth) best = cam;
    });
    return view_through(best, glm::vec2(output) / 2.0f, float(output.y));
}

std::vector<glm::vec2> circle_points(glm::vec2 c, float r, int segments) {
    std::vector<glm::vec2> pts;
    pts.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * float(i) / float(segments);
        pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

int circle_segments(float r) { return std::clamp(int(r * 0.8f), 12, 48); }

std::vector<glm::vec2> rounded_rect_points(const Rect& r, float radius) {
    radius = std::min({radius, r.w / 2, r.h / 2});
    if (radius < 1.0f) return {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    std::vector<glm::vec2> pts;
    constexpr int k_steps = 5;
    const glm::vec2 corners[4] = {{r.x + r.w - radius, r.y + radius},
                                  {r.x + r.w - radius, r.y + r.h - radius},
                                  {r.x + radius, r.y + r.h - radius},
                                  {r.x + radius, r.y + radius}};
    for (int k = 0; k < 4; ++k) {
        float a0 = -1.5707963f + 1.5707963f * float(k);
        for (int i = 0; i <= k_steps; ++i) {
            float a = a0 + 1.5707963f * float(i) / k_steps;
            pts.push_back(corners[k] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return pts;
}

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

void parse_alignment(const std::string& s, HAlign& h, VAlign& v) {
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    h = has("left") || has("Left") ? HAlign::Left : has("right") || has("Right") ? HAlign::Right : HAlign::Center;
    v = has("upper") || has("Upper") || has("top") || has("Top")            ? VAlign::Top
        : has("lower") || has("Lower") || has("bottom") || has("Bottom") ? VAlign::Bottom
                                                                           : VAlign::Middle;
}

bool same_look(const WorldLook& a, const WorldLook& b) {
    return a.shape == b.shape && a.style == b.style && a.center == b.center && a.size == b.size &&
           a.forward == b.forward && a.color == b.color && a.layer == b.layer && a.facing == b.facing &&
           a.label == b.label && a.sprite == b.sprite && a.flip_x == b.flip_x && a.flip_y == b.flip_y;
}

bool same_view(const WorldView& a, const WorldView& b) {
    return a.center == b.center && a.up == b.up && a.right == b.right && a.ppm == b.ppm &&
           a.screen_center == b.screen_center;
}

// Where a thing lands on the screen.
struct Footprint {
    glm::vec2 center{0}, forward{0, -1};  // forward: unit, in screen space
    std::vector<glm::vec2> outline;
    glm::vec2 extent{0};  // output pixels across and along
    float bottom = 0;     // lowest outline point below the centre
};

struct Item {
    WorldLook look;
    Footprint fp;
    bool on_screen = false;
    SDL_Rect solid{0, 0, 0, 0};  // pixels it always paints opaque (its box's inside), if any
};

}  // namespace

// What one frame collects, kept between frames so that its lists keep
// their room.
struct Painter::Scratch {
    std::vector<Item> items;
    std::vector<SDL_Rect> solids, pieces, rects;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// A world that looks the same two frames running (a pause, a cut-scene shot,
// a player standing still) is drawn once more into a picture of its own and
// then copied while it stays so: one plain copy instead of a whole frame of
// fills, blends and label pictures.
struct Painter::WorldPicture {
    SDL_Texture* texture = nullptr;
    glm::ivec2 size{0};
    std::vector<WorldLook> looks;  // what the last frame's world showed
    WorldView view;
    bool drawn = false;  // the texture holds exactly that
    bool failed = false;  // the renderer cannot draw into textures: always draw directly

    ~WorldPicture() {
        if (texture) SDL_DestroyTexture(texture);
    }
    template <class Items>
    bool same_as(const Items& items, const WorldView& v, glm::ivec2 output) const {
        if (output != size || !same_view(v, view) || items.size() != looks.size()) return false;
        for (std::size_t k = 0; k < looks.size(); ++k)
            if (!same_look(items[k].look, looks[k])) return false;
        return true;
    }
    template <class Items>
    void remember(const Items& items, const WorldView& v, glm::ivec2 output) {
        looks.clear();
        for (auto& i : items) looks.push_back(i.look);
        view = v;
        drawn = false;
        if (output != size && texture) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        size = output;
    }
    // The picture to draw the world into, made on first use.
    SDL_Texture* target(SDL_Renderer* r) {
        if (texture || failed) return texture;
        SDL_RendererInfo info;
        Uint32 format = SDL_GetRendererInfo(r, &info) == 0 && info.num_texture_formats > 0 ? info.texture_formats[0]
                                                                                          : Uint32(SDL_PIXELFORMAT_ARGB8888);
        texture = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
        if (!texture) failed = true;
        else SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        return texture;
    }
};

// One frame's drawing, with the output size and layout at hand.
class Painter::Frame {
public:
    Frame(Painter& painter, GameHost& host, const DrawOptions& options)
        : m_painter(painter),
          m_pictures(painter.m_pictures),
          m_r(painter.m_renderer),
          m_host(host),
          m_options(options),
          m_items(painter.m_scratch->items),
          m_solids(painter.m_scratch->solids),
          m_pieces(painter.m_scratch->pieces),
          m_vertices(painter.m_scratch->vertices),
          m_indices(painter.m_scratch->indices),
          m_rects(painter.m_scratch->rects) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_r, &w, &h);
        m_layout = ScreenLayout::for_output({w, h});
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    void frame() {
        if (!m_host.running()) {
            set_color(k_ground);
            SDL_RenderClear(m_r);
            return;
        }
        prepare_world();
        if (!m_painter.m_world) m_painter.m_world = std::make_unique<WorldPicture>();
        WorldPicture& cache = *m_painter.m_world;
        if (cache.same_as(m_items, m_view, m_layout.output)) {
            if (!cache.drawn) {
                if (SDL_Texture* t = cache.target(m_r); t && SDL_SetRenderTarget(m_r, t) == 0) {
                    ground_and_world();
                    SDL_SetRenderTarget(m_r, nullptr);
                    cache.drawn = true;
                }
            }
            if (cache.drawn) {
                SDL_RenderCopy(m_r, cache.texture, nullptr, nullptr);
            } else {
                ground_and_world();
            }
        } else {
            ground_and_world();
            cache.remember(m_items, m_view, m_layout.output);
        }
        screen();
        banners();
        ad_overlay();
    }

private:
    // -- primitives, in output pixels
    void set_color(glm::vec4 c) {
        SDL_Color s = to_sdl(c);
        SDL_SetRenderDrawColor(m_r, s.r, s.g, s.b, s.a);
    }

    void fill_convex(const std::vector<glm::vec2>& pts, glm::vec4 color) {
        if (pts.size() < 3 || color.a <= 0) return;
        SDL_Color c = to_sdl(color);
        m_vertices.clear();
        m_indices.clear();
        for (auto& p : pts) m_vertices.push_back({{p.x, p.y}, c, {0, 0}});
        for (int i = 1; i + 1 < int(pts.size()); ++i) {
            m_indices.push_back(0);
            m_indices.push_back(i);
            m_indices.push_back(i + 1);
        }
        // Blended triangles cost a scratch surface each in software: opaque ones skip it.
        if (c.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(m_r, nullptr, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                           int(m_indices.size()));
        if (c.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    // A disc, or a ring when inner > 0: one or two spans a row, filled as rectangles.
    void fill_disc(glm::vec2 c, float outer, float inner, glm::vec4 color) {
        if (color.a <= 0 || outer <= 0) return;
        m_rects.clear();
        int y0 = int(std::floor(c.y - outer)), y1 = int(std::ceil(c.y + outer));
        for (int y = y0; y < y1; ++y) {
            float dy = float(y) + 0.5f - c.y;
            if (std::abs(dy) >= outer) continue;
            float ho = std::sqrt(outer * outer - dy * dy);
            int xa = int(std::lround(c.x - ho)), xb = int(std::lround(c.x + ho));
            if (inner > 0 && std::abs(dy) < inner) {
                float hi = std::sqrt(inner * inner - dy * dy);
                int xi0 = int(std::lround(c.x - hi)), xi1 = int(std::lround(c.x + hi));
                if (xi0 > xa) m_rects.push_back({xa, y, xi0 - xa, 1});
                if (xb > xi1) m_rects.push_back({xi1, y, xb - xi1, 1});
            } else if (xb > xa) {
                m_rects.push_back({xa, y, xb - xa, 1});
            }
        }
        SDL_Color s = to_sdl(color);
        SDL_SetRenderDrawColor(m_r, s.r, s.g, s.b, s.a);
        if (s.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(m_r, m_rects.data(), int(m_rects.size()));
        if (s.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    // The edge of an axis-aligned rectangle, inside it.
    void frame_rect(const Rect& r, float width, glm::vec4 color) {
        int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
        int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
        int w = std::max(1, int(std::lround(width)));
        if (x1 - x0 <= 2 * w || y1 - y0 <= 2 * w) {
            fill_pixels(x0, y0, x1, y1, color);
            return;
        }
        fill_pixels(x0, y0, x1, y0 + w, color);
        fill_pixels(x0, y1 - w, x1, y1, color);
        fill_pixels(x0, y0 + w, x0 + w, y1 - w, color);
        fill_pixels(x1 - w, y0 + w, x1, y1 - w, color);
    }

    void stroke_closed(const std::vector<glm::vec2>& pts, float width, glm::vec4 color) {
        if (pts.size() < 2 || color.a <= 0 || width <= 0) return;
        SDL_Color c = to_sdl(color);
        m_vertices.clear();
        m_indices.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            glm::vec2 d = b - a;
            float len = glm::length(d);
            if (len < 1e-3f) continue;
            glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width / 2);
            glm::vec2 e = d / len * (width / 2);  // overlap the corners a little
            int base = int(m_vertices.size());
            for (glm::vec2 p : {a - e + n, b + e + n, b + e - n, a - e - n}) m_vertices.push_back({{p.x, p.y}, c, {0, 0}});
            for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
        }
        SDL_RenderGeometry(m_r, nullptr, m_vertices.data(), int(m_vertices.size()), m_indices.data(),
                           int(m_indices.size()));
    }

    // Rectangles go through the renderer's rectangle fill, far cheaper in
    // software than triangles; whole pixels, so neighbours neither overlap
    // nor leave gaps.
    void fill_pixels(int x0, int y0, int x1, int y1, glm::vec4 color) {
        if (color.a <= 0) return;
        // Only what shows: inside the output, outside the occluders.
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_layout.output.x);
        y1 = std::min(y1, m_layout.output.y);
        if (x1 <= x0 || y1 <= y0) return;
        m_pieces.clear();
        m_pieces.push_back({x0, y0, x1 - x0, y1 - y0});
        for (const SDL_Rect& o : m_occluders) {
            for (std::size_t n = m_pieces.size(), p = 0; p < n; ++p) {
                SDL_Rect a = m_pieces[p];
                int ox0 = std::max(a.x, o.x), oy0 = std::max(a.y, o.y);
                int ox1 = std::min(a.x + a.w, o.x + o.w), oy1 = std::min(a.y + a.h, o.y + o.h);
                if (ox1 <= ox0 || oy1 <= oy0) continue;
                // What is left of a: the bands above and below, then left and right.
                m_pieces[p].w = 0;
                if (oy0 > a.y) m_pieces.push_back({a.x, a.y, a.w, oy0 - a.y});
                if (a.y + a.h > oy1) m_pieces.push_back({a.x, oy1, a.w, a.y + a.h - oy1});
                if (ox0 > a.x) m_pieces.push_back({a.x, oy0, ox0 - a.x, oy1 - oy0});
                if (a.x + a.w > ox1) m_pieces.push_back({ox1, oy0, a.x + a.w - ox1, oy1 - oy0});
            }
            std::erase_if(m_pieces, [](const SDL_Rect& r) { return r.w <= 0; });
            if (m_pieces.empty()) return;
        }
        SDL_Color c = to_sdl(color);
        // A translucent rectangle blends far faster in software as a plain
        // picture with one alpha than as a blended fill (two pixels a step,
        // the same colour within a level of rounding).
        if (c.a < 255 && m_pieces.size() == 1 && m_pieces[0].w * m_pieces[0].h >= k_tint_min_pixels)
            if (SDL_Texture* t = m_pictures.tint(m_pieces[0].w, m_pieces[0].h, pack_rgb(color))) {
                SDL_SetTextureAlphaMod(t, c.a);
                SDL_RenderCopy(m_r, t, nullptr, &m_pieces[0]);
                return;
            }
        // A large opaque one is copied from a band of its colour: in SDL's
        // software path that costs clearly less than its fill (a walking
        // family frame, which fills about a screen of floors, a third less
        // time). Same pixels either way.
        if (c.a == 255) {
            std::size_t kept = 0;
            for (const SDL_Rect& pc : m_pieces) {
                SDL_Texture* band = pc.w * pc.h >= k_strip_min_pixels ? m_pictures.strip(m_layout.output.x, pack_rgb(color)) : nullptr;
                if (!band) {
                    m_pieces[kept++] = pc;
                    continue;
                }
                for (int y = pc.y; y < pc.y + pc.h; y += k_strip_rows) {
                    SDL_Rect src{0, 0, pc.w, std::min(k_strip_rows, pc.y + pc.h - y)};
                    SDL_Rect dst{pc.x, y, src.w, src.h};
                    SDL_RenderCopy(m_r, band, &src, &dst);
                }
            }
            m_pieces.resize(kept);
            if (m_pieces.empty()) return;
        }
        SDL_SetRenderDrawColor(m_r, c.r, c.g, c.b, c.a);
        if (c.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        SDL_RenderFillRects(m_r, m_pieces.data(), int(m_pieces.size()));
        if (c.a == 255) SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    void fill_rect(const Rect& r, glm::vec4 color) {
        fill_pixels(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.w)),
                    int(std::lround(r.y + r.h)), color);
    }

    // Three rectangles and four quarter discs.
    void fill_rounded(const Rect& r, float radius, glm::vec4 color) {
        int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
        int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
        int rad = int(std::lround(std::min({radius, r.w / 2, r.h / 2})));
        if (rad < 2) {
            fill_pixels(x0, y0, x1, y1, color);
            return;
        }
        fill_pixels(x0 + rad, y0, x1 - rad, y1, color);
        fill_pixels(x0, y0 + rad, x0 + rad, y1 - rad, color);
        fill_pixels(x1 - rad, y0 + rad, x1, y1 - rad, color);
        const glm::vec2 centres[4] = {{float(x1 - rad), float(y0 + rad)},
                                      {float(x1 - rad), float(y1 - rad)},
                                      {float(x0 + rad), float(y1 - rad)},
                                      {float(x0 + rad), float(y0 + rad)}};
        constexpr int k_steps = 5;
        for (int k = 0; k < 4; ++k) {
            std::vector<glm::vec2> fan{centres[k]};
            float a0 = -1.5707963f + 1.5707963f * float(k);
            for (int i = 0; i <= k_steps; ++i) {
                float a = a0 + 1.5707963f * float(i) / k_steps;
                fan.push_back(centres[k] + float(rad) * glm::vec2(std::cos(a), std::sin(a)));
            }
            fill_convex(fan, color);
        }
    }

    // A four-cornered outline that lines up with the screen, as a rectangle.
    static std::optional<Rect> aligned_rect(const std::vector<glm::vec2>& pts) {
        if (pts.size() != 4) return std::nullopt;
        glm::vec2 lo = glm::min(glm::min(pts[0], pts[1]), glm::min(pts[2], pts[3]));
        glm::vec2 hi = glm::max(glm::max(pts[0], pts[1]), glm::max(pts[2], pts[3]));
        for (auto& p : pts)
            if (!((std::abs(p.x - lo.x) < 0.01f || std::abs(p.x - hi.x) < 0.01f) &&
                  (std::abs(p.y - lo.y) < 0.01f || std::abs(p.y - hi.y) < 0.01f)))
                return std::nullopt;
        return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }

    Rect to_output(const Rect& r) const {
        glm::vec2 p = m_layout.to_output({r.x, r.y});
        return {p.x, p.y, r.w * m_layout.scale, r.h * m_layout.scale};
    }

    // A text in a box (output pixels), aligned inside it.
    void text(const std::string& s, float reference_size, glm::vec4 color, const Rect& box, HAlign h, VAlign v,
              bool wrap) {
        int px = int(std::lround(reference_size));
        TextAlign align = h == HAlign::Left ? TextAlign::Left : h == HAlign::Right ? TextAlign::Right : TextAlign::Center;
        const PictureCache::Picture* t = m_pictures.text(s, px, color, wrap ? std::max(1, int(box.w)) : 0, align);
        if (!t) return;
        float x = h == HAlign::Left ? box.x : h == HAlign::Right ? box.x + box.w - t->w : box.x + (box.w - t->w) / 2;
        float y = v == VAlign::Top ? box.y : v == VAlign::Bottom ? box.y + box.h - t->h : box.y + (box.h - t->h) / 2;
        SDL_FRect dst{std::round(x), std::round(y), float(t->w), float(t->h)};
        SDL_SetTextureAlphaMod(t->texture, colour_byte(color.a));
        SDL_RenderCopyF(m_r, t->texture, nullptr, &dst);
    }

    glm::vec2 text_size(const std::string& s, float reference_size, glm::vec4 color) {
        const PictureCache::Picture* t = m_pictures.text(s, int(std::lround(reference_size)), color, 0, TextAlign::Center);
        return t ? glm::vec2(t->w, t->h) : glm::vec2(0);
    }

    // -- the world
    // What the world draws this frame, in draw order; filled before the
    // clear, so a shape that covers the whole output can spare it.
    void prepare_world() {
        Engine& engine = m_host.engine();
        m_view = world_view(engine, m_layout.output);
        m_items.clear();
        engine.for_each_object([&](GameObject& o) {
            if (auto look = world_look(o)) m_items.push_back({std::move(*look), {}, false});
        });
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const Item& a, const Item& b) { return a.look.layer < b.look.layer; });
        const float edge_width = world_edge_width();
        m_first_shape = 0;
        m_covered = false;
        for (std::size_t k = 0; k < m_items.size(); ++k) {
            Item& i = m_items[k];
            i.fp = footprint(i.look);
            i.on_screen = on_screen(i.fp, edge_width);
            if (i.on_screen && covers_output(i, edge_width)) {
                m_first_shape = k;  // nothing drawn before it can show
                m_covered = true;
            }
        }
    }

    void ground_and_world() {
        if (!m_covered) {
            set_color(k_ground);
            SDL_RenderClear(m_r);
        }
        world();
    }

    void world() {
        // The grid lies on bare ground, so it is lost under a covering shape too.
        if (!m_covered) grid();
        // Rectangle fills skip what a later opaque box paints over anyway: in
        // software each pixel written costs, and floors lie on lawns.
        m_solids.clear();
        for (std::size_t k = m_first_shape; k < m_items.size(); ++k) {
            Item& i = m_items[k];
            if (!i.on_screen) continue;
            i.solid = solid_rect(i);
            if (i.solid.w > 0) m_solids.push_back(i.solid);
        }
        std::size_t later = 0;  // solids of the items after the one being drawn start here
        for (std::size_t k = m_first_shape; k < m_items.size(); ++k) {
            const Item& i = m_items[k];
            if (!i.on_screen) continue;
            if (i.solid.w > 0) ++later;
            m_occluders = {m_solids.data() + later, m_solids.size() - later};
            shape(i.look, i.fp);
        }
        m_occluders = {};
        // Labels go on after every shape (the covered ones' too), so nothing
        // drawn later hides them.
        for (const Item& i : m_items) label(i.look, i.fp);
    }

    float world_edge_width() const { return std::max(1.0f, 2.0f * m_layout.scale); }

    bool in_output(glm::vec2 lo, glm::vec2 hi) const {
        return hi.x >= 0 && hi.y >= 0 && lo.x <= float(m_layout.output.x) && lo.y <= float(m_layout.output.y);
    }

    // Whether any of a shape (with its edge, sprite or arrow) can land in the
    // output; the rest cost no drawing call.
    bool on_screen(const Footprint& fp, float edge_width) const {
        glm::vec2 lo = fp.center - fp.extent / 2.0f, hi = fp.center + fp.extent / 2.0f;
        for (auto& p : fp.outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        glm::vec2 pad(edge_width + 2);
        return in_output(lo - pad, hi + pad);
    }

    // The inside of an opaque, screen-aligned box, exactly as shape() fills it.
    SDL_Rect solid_rect(const Item& i) const {
        if (i.look.shape != VisualShape::Box || !i.look.sprite.empty()) return {0, 0, 0, 0};
        if (to_sdl(fill_of(i.look)).a != 255) return {0, 0, 0, 0};
        auto rect = aligned_rect(i.fp.outline);
        if (!rect) return {0, 0, 0, 0};
        float ew = world_edge_width();
        Rect r{rect->x + ew, rect->y + ew, rect->w - 2 * ew, rect->h - 2 * ew};
        int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
        int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
        if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // An opaque, screen-aligned box whose inside (within its edge) fills the
    // whole output.
    bool covers_output(const Item& i, float edge_width) const {
        if (i.look.shape != VisualShape::Box || !i.look.sprite.empty()) return false;
        if (to_sdl(fill_of(i.look)).a != 255) return false;
        auto rect = aligned_rect(i.fp.outline);
        if (!rect) return false;
        int x0 = int(std::lround(rect->x + edge_width)), y0 = int(std::lround(rect->y + edge_width));
        int x1 = int(std::lround(rect->x + rect->w - edge_width));
        int y1 = int(std::lround(rect->y + rect->h - edge_width));
        return x0 <= 0 && y0 <= 0 && x1 >= m_layout.output.x && y1 >= m_layout.output.y;
    }

    void grid() {
        if (m_view.ppm < 12) return;  // too dense to help
        glm::vec2 corners[4] = {m_view.to_ground({0, 0}), m_view.to_ground({float(m_layout.output.x), 0}),
                                m_view.to_ground(glm::vec2(m_layout.output)),
                                m_view.to_ground({0, float(m_layout.output.y)})};
        glm::vec2 lo = corners[0], hi = corners[0];
        for (auto& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        // The grid lies on bare ground only (it is drawn first), so its faint
        // lines are the ground already blended with them, drawn opaque:
        // blending a few thousand line pixels a frame is dear in software.
        // Only where two lines cross is it a shade fainter than blended twice.
        set_color(with_alpha(glm::mix(k_ground, with_alpha(k_grid, 1), k_grid.a), 1));
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        for (float x = std::floor(lo.x); x <= hi.x; x += 1) {
            glm::vec2 a = m_view.to_screen({x, lo.y}), b = m_view.to_screen({x, hi.y});
            SDL_RenderDrawLineF(m_r, a.x, a.y, b.x, b.y);
        }
        for (float z = std::floor(lo.y); z <= hi.y; z += 1) {
            glm::vec2 a = m_view.to_screen({lo.x, z}), b = m_view.to_screen({hi.x, z});
            SDL_RenderDrawLineF(m_r, a.x, a.y, b.x, b.y);
        }
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    Footprint footprint(const WorldLook& look) const {
        Footprint fp;
        glm::vec2 ground{look.center.x, look.center.z};
        glm::vec2 f = look.forward, side{f.y, -f.x};
        glm::vec2 half = look.size / 2.0f;
        fp.center = m_view.to_screen(ground);
        glm::vec2 sf = m_view.to_screen(ground + f) - fp.center;
        fp.forward = glm::length(sf) > 0 ? glm::normalize(sf) : glm::vec2(0, -1);
        fp.extent = look.size * m_view.ppm;
        if (look.shape == VisualShape::Circle) {
            float r = half.x * m_view.ppm;
            fp.outline = circle_points(fp.center, r, circle_segments(r));
        } else {
            for (glm::vec2 k : {glm::vec2{-1, 1}, glm::vec2{1, 1}, glm::vec2{1, -1}, glm::vec2{-1, -1}})
                fp.outline.push_back(m_view.to_screen(ground + side * (half.x * k.x) + f * (half.y * k.y)));
        }
        for (auto& p : fp.outline) fp.bottom = std::max(fp.bottom, p.y - fp.center.y);
        return fp;
    }

    static glm::vec4 fill_of(const WorldLook& look) {
        return look.style == LookStyle::Faint ? with_alpha(look.color, std::min(look.color.a, 0.3f)) : look.color;
    }

    void shape(const WorldLook& look, const Footprint& fp) {
        glm::vec2 c = fp.center, sf = fp.forward;
        glm::vec4 fill = fill_of(look);
        glm::vec4 edge = look.style == LookStyle::Faint ? with_alpha(shade(look.color, 0.8f), 0.85f)
                                                        : shade(look.color, 0.6f);
        bool drew_sprite = false;
        if (!look.sprite.empty()) {
            const PictureCache::Picture& s = m_pictures.sprite(look.sprite);
            if (s.texture) {
                SDL_FRect dst{c.x - fp.extent.x / 2, c.y - fp.extent.y / 2, fp.extent.x, fp.extent.y};
                double angle = std::atan2(sf.x, -sf.y) * 180.0 / 3.14159265358979;
                SDL_Color col = to_sdl(look.color);
                SDL_SetTextureColorMod(s.texture, col.r, col.g, col.b);
                SDL_SetTextureAlphaMod(s.texture, col.a);
                const int flip = (look.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (look.flip_y ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyExF(m_r, s.texture, nullptr, &dst, angle, nullptr, SDL_RendererFlip(flip));
                drew_sprite = true;
            }
        }
        float edge_width = world_edge_width();
        if (!drew_sprite) {
            if (look.shape == VisualShape::Circle) {
                float r = fp.extent.x / 2;
                fill_disc(c, r - edge_width, 0, fill);
                fill_disc(c, r, r - edge_width, edge);
            } else if (auto rect = aligned_rect(fp.outline)) {
                frame_rect(*rect, edge_width, edge);
                fill_rect({rect->x + edge_width, rect->y + edge_width, rect->w - 2 * edge_width,
                           rect->h - 2 * edge_width},
                          fill);
            } else {
                fill_convex(fp.outline, fill);
                stroke_closed(fp.outline, edge_width, edge);
            }
        }
        float radius = std::min(fp.extent.x, fp.extent.y) / 2;
        if (look.facing && radius > 3) {
            glm::vec2 n{-sf.y, sf.x};
            glm::vec4 arrow = luminance(fill) > 0.55f ? glm::vec4(0.12f, 0.12f, 0.14f, 1) : glm::vec4(1, 1, 1, 1);
            // A dart with a notched tail, so the way it points is never in doubt.
            glm::vec2 tip = c + sf * (radius * 0.85f), notch = c - sf * (radius * 0.2f);
            glm::vec2 tail = c - sf * (radius * 0.55f);
            fill_convex({tip, tail + n * (radius * 0.55f), notch}, arrow);
            fill_convex({tip, notch, tail - n * (radius * 0.55f)}, arrow);
        }
    }

    void label(const WorldLook& look, const Footprint& fp) {
        if (look.label.empty()) return;
        glm::vec2 c = fp.center;
        float size = 15 * m_layout.scale;
        // A label is centred on its shape, within it or just below, and no
        // wider than a text of that size can be: far-off ones need no picture.
        glm::vec2 reach(float(look.label.size()) * size, fp.bottom + 3 * size);
        if (!in_output(c - reach, c + reach)) return;
        glm::vec4 dark{0.12f, 0.12f, 0.14f, 1};
        glm::vec2 ts = text_size(look.label, size, dark);
        // Inside when it fits and no arrow is in the way; else just below.
        // A zone's goes along its top edge, clear of whoever stands in it.
        float across = look.shape == VisualShape::Circle ? fp.extent.x * 0.9f : fp.extent.x;
        if (!look.facing && ts.x + 6 < across && ts.y + 2 < fp.extent.y) {
            bool faint = look.style == LookStyle::Faint;
            glm::vec4 under = faint ? k_ground : fill_of(look);
            glm::vec4 col = luminance(under) > 0.55f ? dark : glm::vec4(1, 1, 1, 1);
            float top = -fp.bottom + 4 * m_layout.scale;
            Rect box = faint && ts.y * 2.5f < fp.extent.y ? Rect{c.x - ts.x, c.y + top, 2 * ts.x, ts.y}
                                                          : Rect{c.x - ts.x, c.y - ts.y, 2 * ts.x, 2 * ts.y};
            text(look.label, size, col, box, HAlign::Center, VAlign::Middle, false);
            return;
        }
        // Light with a shadow, to read on floors and ground alike.
        Rect box{c.x - ts.x, c.y + fp.bottom + 2, 2 * ts.x, ts.y};
        float off = std::max(1.0f, m_layout.scale);
        text(look.label, size, {0, 0, 0, 0.7f}, {box.x + off, box.y + off, box.w, box.h}, HAlign::Center, VAlign::Top,
             false);
        text(look.label, size, {1, 1, 1, 1}, box, HAlign::Center, VAlign::Top, false);
    }

    // -- the screen layer
    void screen() {
        Button* hovered = nullptr;
        if (m_options.hover) hovered = button_at(m_host, *m_options.hover, m_layout.output);
        for (const ScreenElement& e : screen_elements(m_host)) element(e, hovered);
    }

    void element(const ScreenElement& e, const Button* hovered) {
        const GameObject& o = *e.object;
        Rect out = to_output(e.rect);
        enum class Look { Plain, Normal, Hovered, Pressed, Disabled } state = Look::Plain;
        if (auto* b = o.get_component<Button>(); b && b->enabled()) {
            state = !b->accepts_input() ? Look::Disabled : b->pressed() ? Look::Pressed : b == hovered ? Look::Hovered
                                                                                                          : Look::Normal;
        }
        if (auto* img = o.get_component<Image>(); img && img->enabled()) {
            if (img->modal) fill_rect({0, 0, float(m_layout.output.x), float(m_layout.output.y)}, k_modal_dim);
            glm::vec4 c = img->color;
            switch (state) {
                case Look::Hovered: c = lighten(c, 0.22f); break;
                case Look::Pressed: c = shade(c, 0.7f); break;
                case Look::Disabled: c = greyed(c); break;
                default: break;
            }
            image(*img, out, c);
        }
        if (auto* cv = o.get_component<CameraView>(); cv && cv->enabled()) camera_view(*cv, out);
        if (auto* s = o.get_component<Slider>(); s && s->enabled()) slider(*s, e.rect);
        if (auto* sb = o.get_component<Scrollbar>(); sb && sb->enabled()) scrollbar(*sb, e.rect);
        if (auto* tg = o.get_component<Toggle>(); tg && tg->enabled()) toggle(*tg, e.rect);
        if (auto* st = o.get_component<TouchStick>(); st && st->enabled()) stick(*st, e.rect, e.scale);
        if (auto* t = o.get_component<Text>(); t && t->enabled() && !t->text.empty()) {
            HAlign h;
            VAlign v;
            parse_alignment(t->alignment, h, v);
            glm::vec4 c = t->color;
            if (state == Look::Disabled) c.a *= 0.6f;
            text(t->text, float(t->font_size) * m_layout.scale * e.scale.y, c, out, h, v, true);
        }
    }

    // The world through the view's camera, inside the element's rectangle.
    void camera_view(const CameraView& cv, const Rect& out) {
        const Camera* cam = cv.camera.get();
        if (!cam || !cam->enabled() || !cam->game_object().active_in_hierarchy() || out.w < 1 || out.h < 1) return;
        const WorldView screen_view = m_view;
        m_view = view_through(cam, out.center(), out.h);
        std::vector<Item> items;
        m_host.engine().for_each_object([&](GameObject& o) {
            if (auto look = world_look(o)) items.push_back({std::move(*look), {}, false});
        });
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.look.layer < b.look.layer; });
        SDL_Rect clip{int(std::lround(out.x)), int(std::lround(out.y)), int(std::lround(out.w)), int(std::lround(out.h))};
        SDL_RenderSetClipRect(m_r, &clip);
        for (Item& i : items) {
            i.fp = footprint(i.look);
            i.on_screen = on_screen(i.fp, world_edge_width());
            if (i.on_screen) shape(i.look, i.fp);
        }
        for (const Item& i : items)
            if (i.on_screen) label(i.look, i.fp);
        SDL_RenderSetClipRect(m_r, nullptr);
        m_view = screen_view;
    }

    void image(const Image& img, const Rect& out, glm::vec4 color) {
        if (color.a <= 0) return;
        float fill = img.filled ? img.fill_amount() : 1.0f;
        if (fill <= 0) return;
        Rect part = out;
        part.w = out.w * fill;  // a bar filling from the left
        if (!img.sprite.empty()) {
            const PictureCache::Picture& s = m_pictures.sprite(img.sprite);
            if (s.texture) {
                SDL_Rect src{0, 0, std::max(1, int(std::lround(float(s.w) * fill))), s.h};
                SDL_FRect dst{part.x, part.y, part.w, part.h};
                SDL_Color c = to_sdl(color);
                SDL_SetTextureColorMod(s.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(s.texture, c.a);
                SDL_RenderCopyF(m_r, s.texture, &src, &dst);
                return;
            }
        }
        bool full_screen = out.w >= float(m_layout.output.x) - 1 && out.h >= float(m_layout.output.y) - 1;
        float radius = full_screen ? 0 : std::min(6 * m_layout.scale, std::min(out.w, out.h) / 4);
        fill_rounded(part, radius, color);
    }

    void slider(const Slider& s, const Rect& ref) {
        SliderGeometry g = slider_geometry(ref);
        float k = m_layout.scale;
        float alpha = slider_takes_input(s) ? 1.0f : 0.5f;
        glm::vec2 a = m_layout.to_output(g.start), b = m_layout.to_output(g.end);
        glm::vec2 h = glm::mix(a, b, std::clamp(s.normalized_value(), 0.0f, 1.0f));
        float th = g.thickness * k, r = g.handle * k / 2;
        auto bar = [&](glm::vec2 from, glm::vec2 to, glm::vec4 c) {
            Rect rr{std::min(from.x, to.x) - th / 2, std::min(from.y, to.y) - th / 2, std::abs(to.x - from.x) + th,
                    std::abs(to.y - from.y) + th};
            fill_rounded(rr, th / 2, c);
        };
        bar(a, b, {0.13f, 0.15f, 0.20f, 0.85f * alpha});
        bar(a, h, {0.30f, 0.68f, 1.0f, alpha});
        fill_disc(h, r * 0.9f, 0, {0.97f, 0.97f, 0.99f, alpha});
        fill_disc(h, r * 0.9f, r * 0.9f - std::max(1.0f, 1.5f * k), {0.20f, 0.22f, 0.28f, alpha});
    }

    void scrollbar(const Scrollbar& sb, const Rect& ref) {
        fill_rounded(to_output(ref), 4 * m_layout.scale, {0.13f, 0.15f, 0.20f, 0.6f});
        Rect thumb = to_output(scrollbar_thumb(ref, sb.size, sb.value()));
        float inset = 2 * m_layout.scale;
        thumb = {thumb.x + inset, thumb.y + inset, thumb.w - 2 * inset, thumb.h - 2 * inset};
        fill_rounded(thumb, 4 * m_layout.scale, {0.85f, 0.87f, 0.92f, 0.95f});
    }

    void toggle(const Toggle& t, const Rect& ref) {
        float side = std::min(ref.h, 32.0f);
        Rect box = to_output({ref.x, ref.y + (ref.h - side) / 2, side, side});
        float alpha = toggle_takes_input(t) ? 1.0f : 0.5f;
        auto pts = rounded_rect_points(box, 4 * m_layout.scale);
        fill_convex(pts, {0.97f, 0.97f, 0.99f, alpha});
        stroke_closed(pts, std::max(1.0f, 1.5f * m_layout.scale), {0.20f, 0.22f, 0.28f, alpha});
        if (t.is_on()) {
            float in = box.w * 0.22f;
            fill_rounded({box.x + in, box.y + in, box.w - 2 * in, box.h - 2 * in}, 3 * m_layout.scale,
                         {0.30f, 0.68f, 1.0f, alpha});
        }
    }

    void stick(const TouchStick& st, const Rect& ref, glm::vec2 scale) {
        if (st.mode != StickMode::Stick) return;  // a look pad is an invisible touch area
        glm::vec2 base_ref = st.held() ? st.press_point() : ref.center();
        glm::vec2 base = m_layout.to_output(base_ref);
        float r = st.radius * m_layout.scale * scale.y;
        float edge = std::max(1.0f, 2 * m_layout.scale);
        fill_disc(base, r - edge, 0, {1, 1, 1, 0.16f});
        fill_disc(base, r, r - edge, {1, 1, 1, 0.55f});
        glm::vec2 knob = base + (st.held() ? st.knob_offset() * m_layout.scale : glm::vec2(0));
        float kr = r * 0.45f;
        fill_disc(knob, kr - edge, 0, {1, 1, 1, st.held() ? 0.8f : 0.5f});
        fill_disc(knob, kr, kr - edge, {0.2f, 0.22f, 0.28f, 0.5f});
    }

    // -- on top of everything
    void banners() {
        std::string network = m_host.services().ads.first().name();
        for (const Rect& b : banner_rects(m_host)) {
            Rect out = to_output(b);
            fill_rect(out, {0.97f, 0.97f, 0.95f, 1});
            stroke_closed({{out.x, out.y}, {out.x + out.w, out.y}, {out.x + out.w, out.y + out.h}, {out.x, out.y + out.h}},
                          std::max(1.0f, m_layout.scale), {0.35f, 0.35f, 0.4f, 1});
            text("Ad · " + network, 20 * m_layout.scale, {0.25f, 0.25f, 0.3f, 1}, out, HAlign::Center, VAlign::Middle,
                 false);
        }
    }

    void ad_overlay() {
        auto overlay = m_host.services().ads.overlay();
        if (!overlay) return;
        fill_rect({0, 0, float(m_layout.output.x), float(m_layout.output.y)}, {0.07f, 0.07f, 0.10f, 1});
        float k = m_layout.scale;
        auto line = [&](const std::string& s, float y, float size, glm::vec4 c) {
            text(s, size * k, c, to_output({0, y, float(k_reference_width), size * 1.6f}), HAlign::Center,
                 VAlign::Middle, false);
        };
        glm::vec4 white{0.95f, 0.95f, 0.97f, 1}, grey{0.62f, 0.64f, 0.70f, 1};
        line("Advertisement", 250, 44, white);
        line(overlay->network, 320, 28, white);
        std::string what(to_string(overlay->format));
        if (!overlay->unit_id.empty()) what += " · " + overlay->unit_id;
        line(what, 370, 20, grey);
        double left = std::max(0.0, overlay->duration - overlay->elapsed);
        char buf[64];
        std::snprintf(buf, sizeof buf, "Closes in %d s", int(std::ceil(left)));
        line(buf, 440, 22, grey);
        float progress = overlay->duration > 0 ? float(std::clamp(overlay->elapsed / overlay->duration, 0.0, 1.0)) : 1;
        Rect track = to_output({340, 500, 600, 8});
        fill_rounded(track, 4 * k, {0.25f, 0.26f, 0.32f, 1});
        fill_rounded({track.x, track.y, track.w * progress, track.h}, 4 * k, {0.30f, 0.68f, 1.0f, 1});
    }

    Painter& m_painter;
    PictureCache& m_pictures;
    SDL_Renderer* m_r;
    GameHost& m_host;
    const DrawOptions& m_options;
    ScreenLayout m_layout;
    WorldView m_view;
    std::vector<Item>& m_items;
    std::vector<SDL_Rect>& m_solids;
    std::vector<SDL_Rect>& m_pieces;
    std::span<const SDL_Rect> m_occluders;  // while a world shape is drawn: the later solids
    std::size_t m_first_shape = 0;
    bool m_covered = false;  // a world shape fills the whole output
    std::vector<SDL_Vertex>& m_vertices;
    std::vector<int>& m_indices;
    std::vector<SDL_Rect>& m_rects;
};

Painter::Painter(SDL_Renderer* renderer, PictureCache& pictures)
    : m_renderer(renderer), m_pictures(pictures), m_scratch(std::make_unique<Scratch>()) {}

Painter::~Painter() = default;

void Painter::paint(GameHost& host, const DrawOptions& options) { Frame(*this, host, options).frame(); }

}  // namespace hs
