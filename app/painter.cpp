/*
 * Paints a frame of the running game through SDL's renderer: the world from above, then the screen
 * elements, then effects, banners and a running ad on top. Painter::paint builds a short-lived
 * Frame that borrows its lists from Scratch and keeps what must outlast it (still things, doors,
 * coin counts, bursts, the screen's key) in WorldState. Objects become looks, then footprints in
 * plane pixels, sorted by layer; the still ones go into kept tiles, the rest are drawn each time.
 * Painter::fingerprint hashes what a frame would show, so two moments can be compared without
 * painting.
 */
#include "app/painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <unordered_map>

#include "app/drawings.h"
#include "app/pen.h"
#include "app/sdl_colour.h"
#include "app/world_tiles.h"
#include "platform/game_host.h"
#include "platform/kits/touch_stick.h"
#include "platform/physics.h"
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
constexpr float k_pi = 3.14159265358979f;

// Bare ground where no floor is laid: dark enough that the screen layer's
// white texts read over it.
const glm::vec4 k_ground{0.29f, 0.34f, 0.32f, 1};
const glm::vec4 k_shadow{0.05f, 0.07f, 0.1f, 0.3f};
constexpr double k_swing_seconds = 0.6;  // a door takes this long to swing open
constexpr double k_fade_seconds = 0.25;  // a new screen comes up out of the dark this fast
constexpr double k_burst_seconds = 0.7;
const glm::vec4 k_fade{0.03f, 0.04f, 0.07f, 0.6f};

// Goes 70% of the way to a grey of the same luminance, then darkens by a fifth. The grey carries
// the colour's own alpha, so the mix leaves alpha alone and only the last line lowers it: an
// opaque colour ends at 0.6.
glm::vec4 greyed(glm::vec4 c) {
    float l = luminance(c);
    glm::vec4 g = glm::mix(c, glm::vec4(l, l, l, c.a), 0.7f);
    return {g.r * 0.8f, g.g * 0.8f, g.b * 0.8f, c.a * 0.6f};
}

// ---- the world from above ---------------------------------------------------

// The ground seen from above. Ground points land on "plane" pixels, the
// same for every frame of one scale and turn, and from there on output
// pixels at a whole-pixel offset: so what was drawn once for a place (a
// tile of the still world) lines up exactly wherever the camera goes.
struct WorldView {
    glm::vec2 center{0, 0};  // ground x, z at the middle of the output
    // Unit ground directions (x, z) that point to the top and to the right of the output. They
    // must stay perpendicular, or to_ground no longer undoes to_screen.
    glm::vec2 up{0, 1}, right{1, 0};
    float ppm = 45;  // output pixels per metre
    glm::vec2 offset{0, 0};  // output pixel of the plane's origin (whole pixels)

    // Pixel rows grow downwards, so the distance along up is negated: with the default axes and 45
    // pixels a metre, ground (2, 1) lands on plane pixel (90, -45).
    glm::vec2 to_plane(glm::vec2 ground) const { return glm::vec2(glm::dot(ground, right), -glm::dot(ground, up)) * ppm; }
    glm::vec2 to_screen(glm::vec2 ground) const { return to_plane(ground) + offset; }
    // Undoes to_screen: plane pixel (90, -45) at 45 pixels a metre gives p = (2, -1), and right *
    // 2 + up * 1 is ground (2, 1) again. ppm must not be zero.
    glm::vec2 to_ground(glm::vec2 screen) const {
        glm::vec2 p = (screen - offset) / ppm;
        return right * p.x - up * p.y;
    }
};

// The view through one camera: the middle of `frame` (output pixels) is
// where it stands, and its view_size spans the frame's height.
WorldView view_through(const Camera* cam, glm::vec2 screen_center, float frame_height) {
    WorldView v;
    // Metres of ground from the top of the frame to its bottom, kept when there is no camera or
    // its view_size is not positive.
    float view_size = 12;
    if (cam) {
        const GameObject& o = cam->game_object();
        glm::vec3 p = o.position();
        v.center = {p.x, p.z};
        if (cam->view_size > 0) view_size = cam->view_size;
        // The top of the screen is where the camera looks, or, looking
        // straight down, where its top points.
        glm::vec3 f = o.forward(), u = o.up();
        // For a camera tilted downwards the ground parts of forward and up point the same way, so
        // their sum holds whether it looks level, slanted or straight down. A sum near zero has no
        // direction to normalize, and the default up stays.
        glm::vec2 g{f.x + u.x, f.z + u.z};
        if (glm::length(g) > 1e-4f) v.up = glm::normalize(g);
        // up turned a quarter clockwise as seen on the screen: (0, 1) gives (1, 0).
        v.right = {v.up.y, -v.up.x};
    }
    v.ppm = frame_height / view_size;
    // Rounding puts the picture up to half a pixel off the camera's true place, in exchange for
    // tiles that need no resampling. With 60 pixels a metre, a camera at x = 1.005 and a middle of
    // 640, the offset is 640 - 60.3 = 579.7, rounded to 580.
    v.offset = glm::round(screen_center - v.to_plane(v.center));
    return v;
}

// The objects a frame looks at, in hierarchy order, found again only when
// an object is created, destroyed, moved, shown or hidden or a component
// comes or goes: a walk over the whole scene each frame was a third of a
// walking frame.
struct SceneIndex {
    // Starts at the largest value, so that the first refresh finds a mismatch and fills the lists.
    std::uint64_t version = ~std::uint64_t(0);
    const Scene* scene = nullptr;
    std::vector<GameObject*> drawn;    // a Visual, a collider or a controlled body, active
    std::vector<Camera*> cameras;      // active
    std::vector<CameraView*> views;    // active

    // The lists hold bare pointers, good only until the structure changes, so this has to run
    // before they are used in a frame. Whether a camera is enabled is not part of the index;
    // world_view tests that itself.
    void refresh(Engine& engine) {
        const Scene* active = engine.scenes().active_scene();
        // The scene is compared as well as the version, so that a switch of the active scene
        // rebuilds the lists on its own.
        if (version == GameObject::structure_version() && scene == active) return;
        version = GameObject::structure_version();
        scene = active;
        drawn.clear();
        cameras.clear();
        views.clear();
        engine.for_each_object([&](GameObject& o) {
            if (!o.active_in_hierarchy()) return;
            for (auto& c : o.components()) {
                Component* comp = c.get();
                if (auto* cam = dynamic_cast<Camera*>(comp)) cameras.push_back(cam);
                else if (auto* cv = dynamic_cast<CameraView*>(comp)) views.push_back(cv);
            }
            if (o.get_component<Visual>() || o.get_component<Collider>() || o.get_component<ControlledBody>())
                drawn.push_back(&o);
        });
    }
};

// The screen's view: the deepest shown camera that no camera view uses.
WorldView world_view(const SceneIndex& index, glm::ivec2 output) {
    // A camera named by a view on an active object is passed over even if that view is disabled.
    // Among equal depths the first found stays, since only a greater depth replaces it. With no
    // camera left, best is null and view_through shows its default stretch of ground around the
    // origin.
    const Camera* best = nullptr;
    for (Camera* cam : index.cameras) {
        if (!cam->enabled()) continue;
        bool in_view = std::any_of(index.views.begin(), index.views.end(), [&](const CameraView* cv) { return cv->camera.get() == cam; });
        if (in_view) continue;
        if (!best || cam->depth > best->depth) best = cam;
    }
    return view_through(best, glm::vec2(output) / 2.0f, float(output.y));
}

// The first point is not repeated at the end: the fills and strokes that take an outline close it
// themselves.
std::vector<glm::vec2> circle_points(glm::vec2 c, float r, int segments) {
    std::vector<glm::vec2> pts;
    pts.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        float a = 2 * k_pi * float(i) / float(segments);
        pts.push_back(c + r * glm::vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// Larger circles get more sides, within limits: a radius of 15 pixels or less gives 12, 30 gives
// 24, and 60 or more gives 48.
int circle_segments(float r) { return std::clamp(int(r * 0.8f), 12, 48); }

std::vector<glm::vec2> rounded_rect_points(const Rect& r, float radius) {
    return Pen::rounded_outline({r.x + r.w / 2, r.y + r.h / 2}, {r.w / 2, r.h / 2}, radius);
}

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Looks for the words anywhere in the text, so "UpperLeft" gives Left and Top. A direction that is
// not named becomes Center or Middle. Left is tested before right and top before bottom, which
// settles a text that holds both.
void parse_alignment(const std::string& s, HAlign& h, VAlign& v) {
    auto has = [&](const char* w) { return s.find(w) != std::string::npos; };
    h = has("left") || has("Left") ? HAlign::Left : has("right") || has("Right") ? HAlign::Right : HAlign::Center;
    v = has("upper") || has("Upper") || has("top") || has("Top")            ? VAlign::Top
        : has("lower") || has("Lower") || has("bottom") || has("Bottom") ? VAlign::Bottom
                                                                           : VAlign::Middle;
}

// Decides whether a tile may keep its old picture, so a field that changes how a still thing is
// drawn has to be compared here. The object is left out because note_changes looks entries up by
// it, and moves because it is false for everything before m_split.
bool same_look(const WorldLook& a, const WorldLook& b) {
    return a.shape == b.shape && a.style == b.style && a.center == b.center && a.size == b.size &&
           a.forward == b.forward && a.color == b.color && a.layer == b.layer && a.facing == b.facing &&
           a.label == b.label && a.sprite == b.sprite && a.flip_x == b.flip_x && a.flip_y == b.flip_y &&
           a.pattern == b.pattern && a.upright == b.upright && a.shadow == b.shadow && a.swing == b.swing &&
           a.caption == b.caption && a.speed == b.speed;
}

// Where a thing lands, in plane pixels.
struct Footprint {
    glm::vec2 center{0}, forward{0, -1};  // forward: unit, on the screen
    std::vector<glm::vec2> outline;
    glm::vec2 extent{0};  // pixels across and along
    float bottom = 0;     // lowest outline point below the centre
};

// Filled in two stages: collect sets the look, the footprint, the bounds and on_screen; draw_list
// then sets solid. The bounds are in plane pixels and hold for every target, while solid is in
// pixels of the target being drawn and is worked out again for each.
struct Item {
    WorldLook look;
    Footprint fp;
    glm::vec2 lo{0}, hi{0};  // every pixel it may touch (its shadow too), plane pixels
    bool on_screen = false;
    SDL_Rect solid{0, 0, 0, 0};  // pixels it always paints opaque (its box's inside), if any
};

// Plain patterns that cover every pixel of their box.
bool opaque_pattern(Pattern p) {
    // What lies under a pattern listed here is not painted by rectangle fills (see solid_rect), so
    // a pattern with gaps must not be in the list: its gaps would show whatever was in the target
    // before.
    switch (p) {
        case Pattern::Plain: case Pattern::Wood: case Pattern::Tiles: case Pattern::Grass: case Pattern::Road:
        case Pattern::Paving: case Pattern::Sand: case Pattern::Roof: return true;
        default: return false;
    }
}

// Made from place and width in tenths of a metre, so a floor gets the same seed in each tile that
// shows a part of it and its pattern runs on across their borders. Negative values wrap on the
// cast to unsigned: -1.5 becomes -15, then 4294967281.
std::uint32_t seed_of(const WorldLook& look) {
    auto bits = [](float f) { return std::uint32_t(std::lround(f * 10.0f)); };
    return bits(look.center.x) * 73856093u ^ bits(look.center.z) * 19349663u ^ bits(look.size.x) * 83492791u;
}

}  // namespace

// What one frame collects, kept between frames so that its lists keep
// their room.
struct Painter::Scratch {
    // Frame works on these lists by reference, and its methods share them: each triangle fill
    // clears vertices and indices, each rectangle fill clears pieces. Nothing may be kept in them
    // across such a call.
    std::vector<Item> items;
    std::vector<SDL_Rect> solids, pieces, rects;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<std::size_t> order;
    std::vector<Rect> blockers;  // output rectangles labels keep clear of
    std::vector<Rect> captions;  // where this frame's words over the world went
    SceneIndex index;
};

// What the still part of the world looked like at the last frame, to tell
// which tiles a change touched.
struct Painter::WorldState {
    // What a still thing looked like and which plane pixels it could touch when last seen. The old
    // box is needed to clear the thing from its old tiles once it has moved or gone.
    struct Seen {
        WorldLook look;
        glm::vec2 lo, hi;
        std::uint64_t frame = 0;
    };
    // The object pointers in these maps serve as keys and are not followed from here, so an entry
    // may outlive its object for a while.
    std::unordered_map<const GameObject*, Seen> still;
    // Counts the runs of note_changes; the same number tells tiles in use from those that are not.
    std::uint64_t frame = 0;
    // Door leaves: when each began to swing (real seconds), and which were
    // seen shut, so only a door seen opening swings.
    struct Door {
        // opened_at is negative while the door is shut. seen_shut decides whether the first sight
        // of it open starts a swing or shows it open at once.
        bool seen_shut = false;
        double opened_at = -1;
    };
    std::unordered_map<const GameObject*, Door> doors;
    // Numbers of coins counting up, and the coins flying off them.
    struct Count {
        // The number runs from `from` to `to` over `seconds`, beginning at `started`; a negative
        // start means there is nothing to run and `to` is shown.
        long long from = 0, to = 0;
        double started = -1;
        float seconds = 0.8f;
    };
    std::unordered_map<const GameObject*, Count> counts;
    struct Burst {
        glm::vec2 at;  // output pixels
        double started;
        std::string picture;
    };
    std::vector<Burst> bursts;
    // The screen's big panels, to tell one screen from the next (a fade).
    std::uint64_t screen_key = 0;
    // False until the first frame has been looked at, so that the very first screen does not fade
    // in.
    bool seen_screen = false;
    double fade_started = -1;

    // Bursts are not tested against the clock: the painter drops finished ones only when it
    // paints, so a burst left in the list must still bring about one more frame, which draws the
    // picture without it.
    bool animating(double now) const {
        if (fade_started >= 0 && now - fade_started < k_fade_seconds) return true;
        if (!bursts.empty()) return true;
        for (const auto& [o, c] : counts)
            if (c.started >= 0 && now - c.started < c.seconds) return true;
        return false;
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
          m_pen(painter.m_renderer),
          m_items(painter.m_scratch->items),
          m_solids(painter.m_scratch->solids),
          m_pieces(painter.m_scratch->pieces),
          m_vertices(painter.m_scratch->vertices),
          m_indices(painter.m_scratch->indices),
          m_rects(painter.m_scratch->rects),
          m_order(painter.m_scratch->order),
          m_blockers(painter.m_scratch->blockers),
          m_index(painter.m_scratch->index) {
        // Asked anew for each frame, so that a resized window gets its new layout at the next one.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_r, &w, &h);
        m_layout = ScreenLayout::for_output({w, h});
        m_target = m_layout.output;
        // The primitives below count on blending being on. Those that switch it off for an opaque
        // colour switch it back on before they return.
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    }

    void frame() {
        // Without a running game there are no scenes or services to ask, so the output is cleared
        // and nothing else is touched.
        if (!m_host.running()) {
            set_color(k_ground);
            SDL_RenderClear(m_r);
            return;
        }
        m_elements = screen_elements(m_host);
        m_now = m_host.engine().time().unscaled_time;
        // Cleared here and not in captions(), which runs once for the world and again for each
        // camera view, and adds to the same list.
        m_painter.m_scratch->captions.clear();
        // Needs m_elements, and has to come before world(), whose captions keep clear of the
        // blockers found here.
        find_blockers();
        note_screen();
        prepare_world();
        world();
        // From here on later calls cover earlier ones. The fade lies under the banners and the ad,
        // so neither is dimmed by it.
        screen();
        bursts();
        fade();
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
        // A fan from the first point: four points give the triangles 0-1-2 and 0-2-3. A shape with
        // a dent would be filled across the dent, so such a shape must be split first, as
        // draw_item does with its arrow.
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
            // Each row is measured at its middle. For a centre of (10, 10) and a radius of 5, row
            // 6 has dy = -3.5 and a half width of 3.57, so it runs from pixel 6 up to, but not
            // including, 14.
            float dy = float(y) + 0.5f - c.y;
            if (std::abs(dy) >= outer) continue;
            float ho = std::sqrt(outer * outer - dy * dy);
            int xa = int(std::lround(c.x - ho)), xb = int(std::lround(c.x + ho));
            // Only rows that cross the hole are split in two. The hole's ends are rounded just as
            // a disc of that radius rounds its own, so a disc of radius r and a ring with inner r
            // meet without a gap and without blending a pixel twice.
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
        // Too thin to have an inside: the four strips would overlap, and a translucent colour
        // would blend twice, so it is filled once.
        if (x1 - x0 <= 2 * w || y1 - y0 <= 2 * w) {
            fill_pixels(x0, y0, x1, y1, color);
            return;
        }
        fill_pixels(x0, y0, x1, y0 + w, color);
        fill_pixels(x0, y1 - w, x1, y1, color);
        // The sides stop short of the top and bottom strips, which own the corners, so no pixel is
        // painted twice.
        fill_pixels(x0, y0 + w, x0 + w, y1 - w, color);
        fill_pixels(x1 - w, y0 + w, x1, y1 - w, color);
    }

    void stroke_closed(const std::vector<glm::vec2>& pts, float width, glm::vec4 color) {
        if (pts.size() < 2 || color.a <= 0 || width <= 0) return;
        SDL_Color c = to_sdl(color);
        m_vertices.clear();
        m_indices.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // The index wraps round, so the last point is joined to the first.
            glm::vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            glm::vec2 d = b - a;
            float len = glm::length(d);
            // A side of almost no length has no direction, and the division by len below would
            // fail.
            if (len < 1e-3f) continue;
            // n goes half the width to the side and e half the width past each end. A side from
            // (0, 0) to (10, 0) of width 2 becomes the quad (-1, 1), (11, 1), (11, -1), (-1, -1).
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
        // m_target is the tile's size while a tile is drawn and the output's otherwise, so the
        // same fills serve both.
        y0 = std::max(y0, 0);
        x1 = std::min(x1, m_target.x);
        y1 = std::min(y1, m_target.y);
        if (x1 <= x0 || y1 <= y0) return;
        m_pieces.clear();
        m_pieces.push_back({x0, y0, x1 - x0, y1 - y0});
        for (const SDL_Rect& o : m_occluders) {
            // n is taken before the loop because the pieces added inside it already lie outside o
            // and need no second look. a is a copy, since push_back may move the list.
            for (std::size_t n = m_pieces.size(), p = 0; p < n; ++p) {
                SDL_Rect a = m_pieces[p];
                int ox0 = std::max(a.x, o.x), oy0 = std::max(a.y, o.y);
                int ox1 = std::min(a.x + a.w, o.x + o.w), oy1 = std::min(a.y + a.h, o.y + o.h);
                if (ox1 <= ox0 || oy1 <= oy0) continue;
                // What is left of a: the bands above and below, then left and right.
                m_pieces[p].w = 0;
                // A piece of 100 by 100 at (0, 0) with an occluder of 40 by 40 at (20, 30) leaves
                // 100 by 30 above, 100 by 30 below, 20 by 40 on the left and 40 by 40 on the
                // right: 8400 pixels, which is 10000 less 1600. The used-up original has width 0
                // and is erased after the loop.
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
                // The picture is asked for by size and colour without alpha, so the alpha has to
                // be set for each copy.
                SDL_SetTextureAlphaMod(t, c.a);
                SDL_RenderCopy(m_r, t, nullptr, &m_pieces[0]);
                return;
            }
        // A large opaque one is copied from a band of its colour: in SDL's
        // software path that costs clearly less than its fill (a walking
        // family frame, which fills about a screen of floors, a third less
        // time). Same pixels either way.
        if (c.a == 255) {
            // Pieces that get no band are packed at the front of the same list and left for the
            // ordinary fill below. kept does not run ahead of the loop, so no piece is overwritten
            // before it is read.
            std::size_t kept = 0;
            for (const SDL_Rect& pc : m_pieces) {
                // A null strip is no failure here: the piece then takes the ordinary fill.
                SDL_Texture* band = pc.w * pc.h >= k_strip_min_pixels ? m_pictures.strip(m_layout.output.x, pack_rgb(color)) : nullptr;
                if (!band) {
                    m_pieces[kept++] = pc;
                    continue;
                }
                for (int y = pc.y; y < pc.y + pc.h; y += k_strip_rows) {
                    // The last step copies only the rows that are left, so the band does not run
                    // past the piece.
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
        // The edges are rounded, not the size: a rectangle from 0 to 10.4 and its neighbour from
        // 10.4 to 20 both use pixel 10 and meet there.
        fill_pixels(int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.x + r.w)),
                    int(std::lround(r.y + r.h)), color);
    }

    // Three rectangles and four quarter discs.
    void fill_rounded(const Rect& r, float radius, glm::vec4 color) {
        int x0 = int(std::lround(r.x)), y0 = int(std::lround(r.y));
        int x1 = int(std::lround(r.x + r.w)), y1 = int(std::lround(r.y + r.h));
        // Limited to half of the shorter side, so that opposite corners cannot overlap; a bar with
        // a radius of half its height gets round ends.
        int rad = int(std::lround(std::min({radius, r.w / 2, r.h / 2})));
        if (rad < 2) {
            fill_pixels(x0, y0, x1, y1, color);
            return;
        }
        fill_pixels(x0 + rad, y0, x1 - rad, y1, color);
        fill_pixels(x0, y0 + rad, x0 + rad, y1 - rad, color);
        fill_pixels(x1 - rad, y0 + rad, x1, y1 - rad, color);
        // Top right, bottom right, bottom left, top left. The order is tied to the start angles
        // below: with y growing downwards, -90 degrees is straight up, and each corner begins a
        // quarter turn after the one before.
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
        // Each point must lie on a side of the enclosing box in x and in y. A turned rectangle
        // fails, because its corners touch the box in one direction only, and then has to be drawn
        // with triangles.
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

    // A text in a box (output pixels), aligned inside it; a raised one
    // (on a button, a title) is bold over a soft dark copy of itself.
    void text(const std::string& s, float reference_size, glm::vec4 color, const Rect& box, HAlign h, VAlign v,
              bool wrap, bool raised = false) {
        // Despite its name the size is in output pixels: the callers have already multiplied it by
        // the layout's scale. It is rounded because pictures of text are asked for by whole pixel
        // sizes.
        int px = int(std::lround(reference_size));
        TextAlign align = h == HAlign::Left ? TextAlign::Left : h == HAlign::Right ? TextAlign::Right : TextAlign::Center;
        int wrap_px = wrap ? std::max(1, int(box.w)) : 0;
        const PictureCache::Picture* t = m_pictures.text(s, px, color, wrap_px, align, raised);
        if (!t) return;
        float x = h == HAlign::Left ? box.x : h == HAlign::Right ? box.x + box.w - t->w : box.x + (box.w - t->w) / 2;
        float y = v == VAlign::Top ? box.y : v == VAlign::Bottom ? box.y + box.h - t->h : box.y + (box.h - t->h) / 2;
        // Whole pixels, so that the letters are copied as they are and not smeared over two rows
        // or columns.
        SDL_FRect dst{std::round(x), std::round(y), float(t->w), float(t->h)};
        // Only light letters get the dark copy; under dark ones it would merely blur them. It lies
        // 1.5 pixels lower at scale 1, rounded and at least one, so 3 pixels at scale 2, with 0.3
        // of the text's own alpha.
        if (raised && luminance(color) > 0.5f) {
            if (const PictureCache::Picture* d = m_pictures.text(s, px, {0, 0, 0, 1}, wrap_px, align, true)) {
                float off = std::max(1.0f, std::round(1.5f * m_layout.scale));
                SDL_FRect under{dst.x, dst.y + off, dst.w, dst.h};
                SDL_SetTextureAlphaMod(d->texture, colour_byte(color.a * 0.3f));
                SDL_RenderCopyF(m_r, d->texture, nullptr, &under);
            }
        }
        SDL_SetTextureAlphaMod(t->texture, colour_byte(color.a));
        SDL_RenderCopyF(m_r, t->texture, nullptr, &dst);
    }

    glm::vec2 text_size(const std::string& s, float reference_size, glm::vec4 color, bool bold = false) {
        // Measures by asking for the same picture that text() draws, so size and drawing agree for
        // an unwrapped line. Zero when there is no picture, which caption takes as nothing to
        // write.
        const PictureCache::Picture* t = m_pictures.text(s, int(std::lround(reference_size)), color, 0, TextAlign::Center, bold);
        return t ? glm::vec2(t->w, t->h) : glm::vec2(0);
    }

    // -- the world
    // What the world draws this frame, in draw order. Everything below
    // layer 0 (floors, walls, furniture, zones) up to the first thing that
    // can move by itself (under a physics body or controlled) is the still
    // part, drawn into tiles; the rest is drawn over them every frame.
    void prepare_world() {
        // The order matters: collect reads the index and turns looks into footprints through
        // m_view, so both must be of this frame before it runs.
        m_index.refresh(m_host.engine());
        m_view = world_view(m_index, m_layout.output);
        collect(m_items);
        m_split = m_items.size();
        for (std::size_t k = 0; k < m_items.size(); ++k)
            if (m_items[k].look.moves || m_items[k].look.layer >= k_first_moving_layer) {
                // Still things that come after the first mover are drawn over the tiles as well:
                // in a tile they would end up below the mover, although the order puts them above
                // it.
                m_split = k;
                break;
            }
    }

    void collect(std::vector<Item>& items) {
        items.clear();
        for (GameObject* o : m_index.drawn)
            if (auto look = world_look(*o)) {
                items.emplace_back();
                items.back().look = std::move(*look);
            }
        // Stable, so that things of one layer keep their hierarchy order and do not change places
        // from frame to frame.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.look.layer < b.look.layer; });
        const double now = m_host.engine().time().unscaled_time;
        for (Item& i : items) {
            // Has to come before the footprint, since a swing moves the leaf's centre and turns
            // its front. A shut door has no swing in its look but one in its Visual; it is sent
            // along too, so that swing_door can note that it was seen shut.
            if (i.look.swing != 0 || door_known(i.look)) swing_door(i.look, now);
            i.fp = footprint(i.look);
            bounds(i);
            glm::vec2 lo = i.lo + m_view.offset, hi = i.hi + m_view.offset;
            // Measured against the whole output even for a camera view, where the clip rectangle
            // cuts the rest.
            i.on_screen = in_output(lo, hi);
        }
    }

    bool door_known(const WorldLook& look) const {
        return look.object && look.object->get_component<Visual>() &&
               look.object->get_component<Visual>()->swing != 0;
    }

    // A door leaf turns about its left end, easing open over a moment from
    // when it was first seen opening; one never seen shut stands open.
    void swing_door(WorldLook& look, double now) {
        // Changes this frame's copy of the look and not the object, so the door's own place stays
        // that of the shut leaf.
        auto& door = m_painter.m_state->doors[look.object];
        if (look.swing == 0) {
            door.seen_shut = true;
            door.opened_at = -1;
            return;
        }
        // A door not seen shut gets a start that lies a whole swing back, so t is 1 at once and it
        // simply stands open.
        if (door.opened_at < 0) door.opened_at = door.seen_shut ? now : now - k_swing_seconds;
        // Halfway through, after 0.3 of the 0.6 seconds, t is 0.5 and the easing gives 1 - 0.125 =
        // 0.875: a swing of 90 degrees then stands at 78.75.
        float t = float(std::clamp((now - door.opened_at) / k_swing_seconds, 0.0, 1.0));
        t = 1 - (1 - t) * (1 - t) * (1 - t);  // ease out
        float a = glm::radians(look.swing * t);
        glm::vec2 f = look.forward, side{f.y, -f.x};
        glm::vec2 c{look.center.x, look.center.z};
        // The hinge stays put while centre and front turn about it. A leaf 1 m wide at the origin
        // with its front at (0, 1) has its hinge at (-0.5, 0); opened by 90 degrees its centre is
        // at (-0.5, 0.5) and its front points to (-1, 0).
        glm::vec2 hinge = c - side * (look.size.x / 2);
        auto turn = [&](glm::vec2 v) { return glm::vec2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)); };
        glm::vec2 nc = hinge + turn(c - hinge);
        look.forward = turn(f);
        look.center.x = nc.x;
        look.center.z = nc.y;
    }

    void bounds(Item& i) const {
        const Footprint& fp = i.fp;
        // The box must hold each pixel the thing may paint: tiles outside it are not redrawn when
        // the thing changes and would keep remains of it. A box that is too large costs only some
        // extra drawing.
        glm::vec2 lo = fp.center - fp.extent / 2.0f, hi = fp.center + fp.extent / 2.0f;
        if (!i.look.sprite.empty() || i.look.upright) {
            // A turned picture reaches its diagonal.
            float r = glm::length(fp.extent) / 2;
            lo = glm::min(lo, fp.center - glm::vec2(r));
            hi = glm::max(hi, fp.center + glm::vec2(r));
        }
        for (auto& p : fp.outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        if (i.look.upright) lo.y -= fp.extent.y * 1.2f;  // standing, it rises up the screen
        float pad = edge_width() + 3;
        // The shadow's shift down is greater than its shift to the side, so the one value serves
        // as padding for both directions.
        if (i.look.shadow || i.look.upright) pad += shadow_offset().y + shadow_blur();
        i.lo = glm::floor(lo - glm::vec2(pad));
        i.hi = glm::ceil(hi + glm::vec2(pad));
    }

    float edge_width() const { return std::max(1.0f, 2.0f * m_layout.scale); }
    // In pixels of the screen and not of the thing's own frame, so shadows fall the same way
    // however a thing is turned.
    glm::vec2 shadow_offset() const { return glm::vec2(0.07f, 0.11f) * m_view.ppm; }
    float shadow_blur() const { return 0.16f * m_view.ppm; }

    void world() {
        WorldTiles* tiles = m_painter.m_tiles.get();
        if (tiles && !tiles->failed()) {
            tiles->set_view(m_view.ppm, m_view.up, 0);
            // Comes before the tiles are copied, so that a change shows in the same frame.
            note_changes(*tiles);
            draw_tiles(*tiles);
        }
        // Asked a second time because the tiles may turn out to be unavailable only while they are
        // being drawn. The still part then goes straight to the output, which needs a clear of its
        // own, as no tile has covered the last frame.
        if (!tiles || tiles->failed()) {
            set_color(k_ground);
            SDL_RenderClear(m_r);
            draw_items(0, m_split, m_view.offset, true);
        }
        draw_items(m_split, m_items.size(), m_view.offset, true);
        // Last, so that no moving figure covers a name.
        captions(m_items);
    }

    // Tiles under still things that changed, appeared or went are drawn again.
    void note_changes(WorldTiles& tiles) {
        auto& state = *m_painter.m_state;
        const std::uint64_t frame = ++state.frame;
        for (std::size_t k = 0; k < m_split; ++k) {
            const Item& i = m_items[k];
            auto [it, fresh] = state.still.try_emplace(i.look.object);
            auto& seen = it->second;
            if (fresh) {
                // A thing not known before has no old place to clear, only a new one to fill.
                tiles.invalidate(i.lo, i.hi);
            } else if (seen.frame + 1 != frame || !same_look(seen.look, i.look)) {
                // Both boxes: the old place must lose the thing and the new one must gain it.
                // Where they lie in the same tile it is simply marked twice.
                tiles.invalidate(seen.lo, seen.hi);
                tiles.invalidate(i.lo, i.hi);
            }
            seen.look = i.look;
            seen.lo = i.lo;
            seen.hi = i.hi;
            seen.frame = frame;
        }
        // An entry not touched in this frame belongs to a thing that has gone, or that now lies
        // past m_split and is drawn over the tiles. In both cases its tiles must be drawn without
        // it.
        for (auto it = state.still.begin(); it != state.still.end();) {
            if (it->second.frame != frame) {
                tiles.invalidate(it->second.lo, it->second.hi);
                it = state.still.erase(it);
            } else {
                ++it;
            }
        }
    }

    void draw_tiles(WorldTiles& tiles) {
        const int t = WorldTiles::k_size;
        glm::vec2 lo = -m_view.offset, hi = glm::vec2(m_layout.output) - m_view.offset;
        // floor, not a cast, since plane pixels may be negative: pixel -1 belongs to tile -1,
        // while a cast would give 0. The far side uses the last pixel shown, so an output that
        // ends exactly on a tile's border does not ask for the next tile.
        int x0 = int(std::floor(lo.x / t)), x1 = int(std::floor((hi.x - 1) / t));
        int y0 = int(std::floor(lo.y / t)), y1 = int(std::floor((hi.y - 1) / t));
        const std::uint64_t frame = m_painter.m_state->frame;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                bool stale = false;
                SDL_Texture* tex = tiles.tile({x, y}, frame, stale);
                if (!tex) return;  // no pictures to draw into: the caller draws directly
                // A stale tile is drawn at the moment it is needed. The target must go back to the
                // output before the copy below, and the tile is marked only after it has been
                // drawn.
                if (stale) {
                    if (SDL_SetRenderTarget(m_r, tex) != 0) return;
                    draw_tile({x, y});
                    SDL_SetRenderTarget(m_r, nullptr);
                    tiles.mark_drawn({x, y});
                }
                // The offset holds whole pixels (see view_through), so the casts lose nothing and
                // neighbouring tiles meet exactly.
                SDL_Rect dst{x * t + int(m_view.offset.x), y * t + int(m_view.offset.y), t, t};
                SDL_RenderCopy(m_r, tex, nullptr, &dst);
            }
        // At the end, when the tiles in sight have been asked for with this frame's number.
        tiles.forget_unused(frame);
    }

    void draw_tile(WorldTiles::Key key) {
        const int t = WorldTiles::k_size;
        const glm::ivec2 saved = m_target;
        // Makes the clipping in fill_pixels and the visible part in pattern() work with the tile's
        // size. It must be put back, or the rest of the frame would be cut to a tile.
        m_target = {t, t};
        set_color(k_ground);
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(m_r);
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
        glm::vec2 origin(float(key.x * t), float(key.y * t));
        m_order.clear();
        for (std::size_t k = 0; k < m_split; ++k) {
            const Item& i = m_items[k];
            // The test uses the generous bounds, so a thing whose shadow alone reaches into this
            // tile is drawn too.
            if (i.hi.x >= origin.x && i.hi.y >= origin.y && i.lo.x <= origin.x + t && i.lo.y <= origin.y + t)
                m_order.push_back(k);
        }
        // Moves plane pixels to the tile's own: in tile (1, 0) a point 5 pixels past the tile's
        // left border lands at x = 5.
        draw_list(m_items, m_order, -origin);
        m_target = saved;
    }

    // Items [from, to) of this frame's list that show, at `shift` from plane
    // to target pixels.
    void draw_items(std::size_t from, std::size_t to, glm::vec2 shift, bool visible_only) {
        m_order.clear();
        for (std::size_t k = from; k < to; ++k)
            if (!visible_only || m_items[k].on_screen) m_order.push_back(k);
        draw_list(m_items, m_order, shift);
    }

    void draw_list(std::vector<Item>& items, const std::vector<std::size_t>& order, glm::vec2 shift) {
        // Rectangle fills skip what a later opaque box paints over anyway: in
        // software each pixel written costs, and floors lie on lawns.
        m_solids.clear();
        // The first pass collects the boxes for this shift. It has to finish before the second
        // begins, because the occluders are a window into m_solids and adding to that list could
        // move it.
        for (std::size_t k : order) {
            Item& i = items[k];
            i.solid = solid_rect(i, shift);
            if (i.solid.w > 0) m_solids.push_back(i.solid);
        }
        std::size_t later = 0;
        for (std::size_t k : order) {
            const Item& i = items[k];
            // Steps past the item's own box first, or the box would cut itself away. With items a,
            // B, c, D of which B and D are solid, a is cut by B and D, B and c by D, and D by
            // nothing.
            if (i.solid.w > 0) ++later;
            m_occluders = {m_solids.data() + later, m_solids.size() - later};
            draw_item(i.look, i.fp, shift);
        }
        // The screen layer uses the same fills and must not be cut by boxes of the world.
        m_occluders = {};
    }

    bool in_output(glm::vec2 lo, glm::vec2 hi) const {
        return hi.x >= 0 && hi.y >= 0 && lo.x <= float(m_layout.output.x) && lo.y <= float(m_layout.output.y);
    }

    static glm::vec4 fill_of(const WorldLook& look) {
        return look.style == LookStyle::Faint ? with_alpha(look.color, std::min(look.color.a, 0.3f)) : look.color;
    }

    // The inside of an opaque, screen-aligned box that fills its every pixel.
    SDL_Rect solid_rect(const Item& i, glm::vec2 shift) const {
        // Errs on the small side: a pixel claimed here but not painted would be left empty by
        // everything below. So turned boxes, pictures, faint zones and translucent colours give no
        // box at all.
        const WorldLook& l = i.look;
        if (l.shape != VisualShape::Box || !l.sprite.empty() || l.upright || !opaque_pattern(l.pattern)) return {0, 0, 0, 0};
        // Asks for the alpha byte that is really drawn, so a colour that rounds to 255 counts as
        // opaque.
        if (to_sdl(fill_of(l)).a != 255 || l.style == LookStyle::Faint) return {0, 0, 0, 0};
        auto rect = aligned_rect(i.fp.outline);
        if (!rect) return {0, 0, 0, 0};
        float inset = l.pattern == Pattern::Plain ? edge_width() : 0.0f;
        Rect r{rect->x + shift.x + inset, rect->y + shift.y + inset, rect->w - 2 * inset, rect->h - 2 * inset};
        // Rounded inwards to pixels that are wholly covered: an inside from 10.3 to 20.7 gives
        // pixels 11 to 19, nine in all.
        int x0 = int(std::ceil(r.x)), y0 = int(std::ceil(r.y));
        int x1 = int(std::floor(r.x + r.w)), y1 = int(std::floor(r.y + r.h));
        if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
        return {x0, y0, x1 - x0, y1 - y0};
    }

    Footprint footprint(const WorldLook& look) const {
        Footprint fp;
        glm::vec2 ground{look.center.x, look.center.z};
        glm::vec2 f = look.forward, side{f.y, -f.x};
        glm::vec2 half = look.size / 2.0f;
        fp.center = m_view.to_plane(ground);
        // The front is found by projecting a point one metre ahead, which takes in the camera's
        // turn and the flip of y. Should the look have no front, the thing points up the screen.
        glm::vec2 sf = m_view.to_plane(ground + f) - fp.center;
        fp.forward = glm::length(sf) > 0 ? glm::normalize(sf) : glm::vec2(0, -1);
        fp.extent = look.size * m_view.ppm;
        if (look.shape == VisualShape::Circle) {
            // A circle takes its radius from size.x alone.
            float r = half.x * m_view.ppm;
            fp.outline = circle_points(fp.center, r, circle_segments(r));
        } else {
            // Front left, front right, back right, back left: once round the shape, as the fan and
            // the stroke need.
            for (glm::vec2 k : {glm::vec2{-1, 1}, glm::vec2{1, 1}, glm::vec2{1, -1}, glm::vec2{-1, -1}})
                fp.outline.push_back(m_view.to_plane(ground + side * (half.x * k.x) + f * (half.y * k.y)));
        }
        for (auto& p : fp.outline) fp.bottom = std::max(fp.bottom, p.y - fp.center.y);
        return fp;
    }

    // The pen's frame for a thing: local units `unit` pixels, x across and
    // y along its front.
    Pen::Frame frame_of(const Footprint& fp, glm::vec2 shift, float unit) const {
        // On the screen "across" is the front turned a quarter to the right.
        glm::vec2 f = fp.forward, across{-f.y, f.x};
        // A thing that faces up the screen has f = (0, -1) and across = (1, 0), so a local y of 1
        // lies one unit up the screen, ahead of the thing.
        return {fp.center + shift, across * unit, f * unit};
    }

    void draw_item(const WorldLook& look, const Footprint& fp, glm::vec2 shift) {
        glm::vec2 c = fp.center + shift, sf = fp.forward;
        glm::vec4 fill = fill_of(look);
        const bool picture = !look.sprite.empty();
        // Soft shadows first, on whatever lies under.
        if (look.upright && picture) {
            // Kept to at least 4 pixels, so that a tiny figure still has a shadow to stand on.
            float w = std::max(fp.extent.x, 4.0f);
            m_pen.set_frame({{0, 0}, {1, 0}, {0, 1}});
            m_pen.ellipse(c + glm::vec2(0, w * 0.08f), {w * 0.34f, w * 0.13f}, with_alpha(k_shadow, 0.4f * look.color.a),
                          with_alpha(k_shadow, 0));
        } else if (look.shadow) {
            m_pen.set_frame(frame_of(fp, shift + shadow_offset(), 1));
            glm::vec2 half = fp.extent / 2.0f;
            if (look.shape == VisualShape::Circle)
                m_pen.ellipse({0, 0}, half + glm::vec2(shadow_blur() / 2), with_alpha(k_shadow, 0.9f * k_shadow.a), with_alpha(k_shadow, 0));
            else
                m_pen.soft_rounded({0, 0}, half, std::min(half.x, half.y) * 0.25f, shadow_blur(), with_alpha(k_shadow, k_shadow.a * look.color.a));
        }
        if (look.pattern != Pattern::Plain) {
            pattern(look, fp, shift);
        } else if (picture && draw_picture_of(look, fp, shift)) {
            // drawn
        } else if (look.style == LookStyle::Faint) {
            zone(look, fp, shift);
        } else {
            // Also reached by a thing whose picture cannot be had: it shows as its plain shape
            // instead of vanishing.
            float ew = edge_width();
            glm::vec4 edge = shade(look.color, 0.6f);
            if (look.shape == VisualShape::Circle) {
                float r = fp.extent.x / 2;
                // Fill and rim share the radius r - ew, so they meet without overlap, and a
                // translucent colour does not darken along the seam.
                fill_disc(c, r - ew, 0, fill);
                fill_disc(c, r, r - ew, edge);
            } else if (auto rect = aligned_rect(fp.outline)) {
                Rect rr{rect->x + shift.x, rect->y + shift.y, rect->w, rect->h};
                frame_rect(rr, ew, edge);
                fill_rect({rr.x + ew, rr.y + ew, rr.w - 2 * ew, rr.h - 2 * ew}, fill);
            } else {
                std::vector<glm::vec2> pts = fp.outline;
                for (auto& p : pts) p += shift;
                // Triangles are not cut by the occluders; only rectangle fills are.
                fill_convex(pts, fill);
                stroke_closed(pts, ew, edge);
            }
        }
        float radius = std::min(fp.extent.x, fp.extent.y) / 2;
        if (look.facing && !picture && radius > 3) {
            glm::vec2 n{-sf.y, sf.x};
            // Dark on a light fill and white on a dark one, so that the arrow can be seen on
            // either.
            glm::vec4 arrow = luminance(fill) > 0.55f ? glm::vec4(0.12f, 0.12f, 0.14f, 1) : glm::vec4(1, 1, 1, 1);
            // A dart with a notched tail, so the way it points is never in doubt.
            glm::vec2 tip = c + sf * (radius * 0.85f), notch = c - sf * (radius * 0.2f);
            glm::vec2 tail = c - sf * (radius * 0.55f);
            // The notch makes the dart dented, which fill_convex cannot fill in one go, so it is
            // drawn as two halves that share the line from tip to notch.
            fill_convex({tip, tail + n * (radius * 0.55f), notch}, arrow);
            fill_convex({tip, notch, tail - n * (radius * 0.55f)}, arrow);
        }
    }

    // A floor, laid in metres in the thing's own frame.
    void pattern(const WorldLook& look, const Footprint& fp, glm::vec2 shift) {
        // With m_view.ppm as the unit, the pen takes metres, x across the thing and y towards its
        // front.
        Pen::Frame f = frame_of(fp, shift, m_view.ppm);
        m_pen.set_frame(f);
        PatternArea area;
        area.half = look.size / 2.0f;
        area.disc = look.shape == VisualShape::Circle;
        area.px_per_m = m_view.ppm;
        area.seed = seed_of(look);
        // What of it the target can show, back in the thing's metres.
        glm::vec2 corners[4] = {{0, 0}, {float(m_target.x), 0}, glm::vec2(m_target), {0, float(m_target.y)}};
        glm::vec2 lo{1e9f}, hi{-1e9f};
        // The pen's axes form a 2 by 2 matrix that is inverted for the target's corners. With ax =
        // (50, 0) and ay = (0, -50), det is -2500, and a corner 100 pixels right of the origin and
        // 50 above it is at (2, 1) metres. If det is nearly zero there is no inverse, and the area
        // keeps the visible range it began with.
        float det = f.ax.x * f.ay.y - f.ax.y * f.ay.x;
        if (std::abs(det) > 1e-9f) {
            for (glm::vec2 p : corners) {
                glm::vec2 d = p - f.origin;
                glm::vec2 l{(d.x * f.ay.y - d.y * f.ay.x) / det, (f.ax.x * d.y - f.ax.y * d.x) / det};
                lo = glm::min(lo, l);
                hi = glm::max(hi, l);
            }
            area.visible_lo = lo;
            area.visible_hi = hi;
        }
        draw_pattern(m_pen, look.pattern, area, look.color);
        if (!look.sprite.empty()) draw_picture_of(look, fp, shift);
    }

    // A place to go: a soft tint with a bright rim.
    void zone(const WorldLook& look, const Footprint& fp, glm::vec2 shift) {
        m_pen.set_frame(frame_of(fp, shift, 1));
        glm::vec2 half = fp.extent / 2.0f;
        glm::vec4 tint = with_alpha(lighten(look.color, 0.2f), std::min(look.color.a, 0.28f));
        // The rim follows the colour's alpha but is much stronger than the tint: a colour with
        // alpha 0.25 gives a tint of 0.25 and a rim of 0.8.
        glm::vec4 rim = with_alpha(lighten(look.color, 0.45f), std::min(1.0f, look.color.a * 3.2f));
        float w = std::max(2.0f, 0.05f * m_view.ppm);
        if (look.shape == VisualShape::Circle) {
            m_pen.ellipse({0, 0}, half, with_alpha(tint, tint.a * 0.5f), tint);
            m_pen.ring({0, 0}, half, w, rim);
            return;
        }
        float r = std::min({half.x, half.y, 0.25f * m_view.ppm});
        m_pen.rounded({0, 0}, half, r, tint);
        // A dashed rim, so a place reads apart from a thing.
        std::vector<glm::vec2> pts = Pen::rounded_outline({0, 0}, half - glm::vec2(w / 2), std::max(0.0f, r - w / 2), 4);
        // run is the length used up of the current dash or gap, and it carries over from side to
        // side, so dashes bend round corners. With dashes of 10, a side of 25 has 10 on, 10 off
        // and 5 on, and the next side begins with the other 5.
        float dash = std::max(6.0f, 0.3f * m_view.ppm), run = 0;
        bool on = true;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            glm::vec2 a = pts[k], b = pts[(k + 1) % pts.size()];
            float len = glm::length(b - a), t = 0;
            while (t < len) {
                float step = std::min(len - t, dash - run);
                glm::vec2 p0 = a + (b - a) * (t / len), p1 = a + (b - a) * ((t + step) / len);
                if (on) m_pen.line(p0, p1, w, rim);
                t += step;
                run += step;
                // The small tolerance takes a sum that rounding has left just short of a full
                // dash, which would otherwise call for one more step of almost nothing.
                if (run >= dash - 1e-3f) {
                    run = 0;
                    on = !on;
                }
            }
        }
    }

    // An emoji, a drawing or a picture file; false when it cannot be had.
    bool draw_picture_of(const WorldLook& look, const Footprint& fp, glm::vec2 shift) {
        glm::vec2 c = fp.center + shift, sf = fp.forward;
        glm::ivec2 box = glm::max(glm::ivec2(glm::round(fp.extent)), glm::ivec2(1));
        const PictureKind kind = picture_kind(look.sprite);
        // A drawing is made in the thing's colour, at full alpha, so its texture is later copied
        // untinted. Other pictures are tinted at the copy. The alpha is applied at the copy for
        // both.
        glm::vec4 base = kind == PictureKind::Drawing ? glm::vec4(look.color.r, look.color.g, look.color.b, 1) : look.color;
        const PictureCache::Picture& pic = m_pictures.picture(look.sprite, box, base);
        if (!pic.texture) return false;
        glm::vec2 size = fp.extent;
        if (kind == PictureKind::Emoji) {
            // The smaller ratio, so that the emoji fits both ways and keeps its shape: a 64 by 64
            // picture in a box of 40 by 80 gets k = 0.625 and is drawn 40 by 40.
            float k = std::min(fp.extent.x / float(pic.w), fp.extent.y / float(pic.h));
            size = glm::vec2(pic.w, pic.h) * k;
        }
        SDL_Color col = to_sdl(look.color);
        if (kind == PictureKind::Drawing) SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
        else SDL_SetTextureColorMod(pic.texture, col.r, col.g, col.b);
        // The modulation stays on a texture until it is changed, so colour and alpha are set
        // before each copy.
        SDL_SetTextureAlphaMod(pic.texture, col.a);
        if (look.upright) {
            // Standing on its spot, facing the way it goes, a step's bob as it walks.
            int flip = sf.x > 0.05f ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
            // Pictures are taken to face left and are mirrored when the thing heads right. flip_x
            // turns that choice round, and so undoes the mirroring of a thing that heads right.
            if (look.flip_x) flip ^= SDL_FLIP_HORIZONTAL;
            double angle = 0;
            float lift = 0;
            if (look.speed > k_walking_speed) {
                // 2.2 turns a second on the engine's scaled clock; fingerprint adds the same clock
                // while someone walks. The absolute sine lifts the figure twice a turn, once for
                // each foot, while it leans up to 5 degrees to either side.
                float phase = float(m_host.engine().time().time) * 2 * k_pi * 2.2f;
                lift = std::abs(std::sin(phase)) * size.y * 0.07f;
                angle = std::sin(phase) * 5.0;
            }
            // The picture stands on this line, a little below the centre, and grows upwards from
            // it, so its height does not move its feet.
            float foot = c.y + fp.extent.x * 0.12f;
            SDL_FRect dst{c.x - size.x / 2, foot - size.y - lift, size.x, size.y};
            SDL_RenderCopyExF(m_r, pic.texture, nullptr, &dst, angle, nullptr, SDL_RendererFlip(flip));
            return true;
        }
        SDL_FRect dst{c.x - size.x / 2, c.y - size.y / 2, size.x, size.y};
        // SDL turns clockwise in degrees, and a picture's top is its front: heading up, (0, -1),
        // gives 0, and heading right, (1, 0), gives 90.
        double angle = std::atan2(sf.x, -sf.y) * 180.0 / k_pi;
        const int flip = (look.flip_x ? SDL_FLIP_HORIZONTAL : 0) | (look.flip_y ? SDL_FLIP_VERTICAL : 0);
        // A picture that is neither turned nor flipped takes the plain copy, which needs no
        // rotation.
        if (std::abs(angle) < 0.01 && flip == 0) SDL_RenderCopyF(m_r, pic.texture, nullptr, &dst);
        else SDL_RenderCopyExF(m_r, pic.texture, nullptr, &dst, angle, nullptr, SDL_RendererFlip(flip));
        return true;
    }

    // -- words over the world: only the names of places to go (and props
    // that carry a caption), each kept clear of the controls and of each
    // other, nearest the middle first; one with no room is left out.
    void captions(const std::vector<Item>& items, bool keep_clear_of_screen = true) {
        struct Placed {
            const Item* item;
            float distance;
        };
        std::vector<Placed> wanted;
        glm::vec2 middle = glm::vec2(m_layout.output) / 2.0f;
        // A place to go is named only while the player has someone to go
        // there with: a cut-scene shows the places bare.
        const bool places = !keep_clear_of_screen || controlled_body() != nullptr;
        for (const Item& i : items)
            if (i.on_screen && i.look.caption && !i.look.label.empty() && (places || i.look.style != LookStyle::Faint))
                wanted.push_back({&i, glm::length(i.fp.center + m_view.offset - middle)});
        std::stable_sort(wanted.begin(), wanted.end(), [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
        // Shared by the world and the camera views of one frame, so names in a view also keep
        // clear of those already placed.
        std::vector<Rect>& taken = m_painter.m_scratch->captions;
        for (const Placed& w : wanted) caption(*w.item, taken, keep_clear_of_screen);
    }

    static bool overlaps(const Rect& a, const Rect& b) {
        // Boxes that merely touch do not overlap, so two names may stand edge to edge.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }

    void caption(const Item& i, std::vector<Rect>& taken, bool keep_clear_of_screen) {
        const float size = 15 * m_layout.scale;
        glm::vec4 white{1, 1, 1, 1};
        glm::vec2 ts = text_size(i.look.label, size, white);
        if (ts.x <= 0) return;
        glm::vec2 c = i.fp.center + m_view.offset;
        float pad = 6 * m_layout.scale;
        glm::vec2 box{ts.x + 2 * pad, ts.y + 2};
        bool zone = i.look.style == LookStyle::Faint;
        float top = c.y - i.fp.bottom, bottom = c.y + i.fp.bottom;
        std::vector<glm::vec2> spots;  // top-left corners to try, best first
        if (zone) {
            // For a zone: just inside its top edge, just above it, just below the zone, then its
            // middle. Other things try their middle, then below. The first spot that lies wholly
            // in the output and is free wins.
            spots = {{c.x - box.x / 2, top + 4 * m_layout.scale}, {c.x - box.x / 2, top - box.y - 2 * m_layout.scale},
                     {c.x - box.x / 2, bottom + 2 * m_layout.scale}, {c.x - box.x / 2, c.y - box.y / 2}};
        } else {
            spots = {{c.x - box.x / 2, c.y - box.y / 2}, {c.x - box.x / 2, bottom + 2}};
        }
        for (glm::vec2 s : spots) {
            Rect r{s.x, s.y, box.x, box.y};
            if (r.x < 0 || r.y < 0 || r.x + r.w > float(m_layout.output.x) || r.y + r.h > float(m_layout.output.y)) continue;
            bool clear = true;
            if (keep_clear_of_screen)
                for (const Rect& b : m_blockers) clear = clear && !overlaps(r, b);
            for (const Rect& b : taken) clear = clear && !overlaps(r, b);
            if (!clear) continue;
            // Put on the list at once, so that the names still to come, which are farther from the
            // middle, give way to this one.
            taken.push_back(r);
            m_pen.set_frame({{0, 0}, {1, 0}, {0, 1}});
            if (zone) {
                m_pen.rounded(r.center(), box / 2.0f, box.y / 2, {0.08f, 0.1f, 0.14f, 0.72f});
                text(i.look.label, size, white, r, HAlign::Center, VAlign::Middle, false);
            } else {
                glm::vec4 dark{0.12f, 0.12f, 0.14f, 1};
                // A prop's name stands on the prop without a plate, so its ink is chosen against
                // the prop's colour.
                glm::vec4 ink = luminance(i.look.color) > 0.55f ? dark : white;
                text(i.look.label, size, ink, r, HAlign::Center, VAlign::Middle, false);
            }
            return;
        }
    }

    // A screen is told by its big panels (and its scene): when they change,
    // the new one comes up out of a short fade.
    void note_screen() {
        auto& st = *m_painter.m_state;
        // Mixed from the addresses of the scene and of the big images' objects, in order. It tells
        // one screen from the next within a run and means nothing beyond it.
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(m_host.engine().scenes().active_scene()) * 31u;
        // Three tenths of the reference screen's area. The elements' rectangles are in reference
        // units too, so the window's size plays no part.
        const float big = 0.3f * k_reference_width * k_reference_height;
        for (const ScreenElement& e : m_elements)
            if (auto* img = e.object->get_component<Image>(); img && img->enabled() && e.rect.w * e.rect.h >= big)
                key = key * 1099511628211ull ^ reinterpret_cast<std::uintptr_t>(e.object);
        // A change in the middle of a fade starts the fade over.
        if (st.seen_screen && key != st.screen_key) st.fade_started = m_now;
        st.screen_key = key;
        st.seen_screen = true;
    }

    void fade() {
        auto& st = *m_painter.m_state;
        if (st.fade_started < 0) return;
        double t = (m_now - st.fade_started) / k_fade_seconds;
        // A negative t means that the clock has gone back; the fade is then dropped rather than
        // drawn too dark.
        if (t >= 1 || t < 0) {
            st.fade_started = -1;
            return;
        }
        // The dark fades evenly: its alpha of 0.6 is down to 0.3 halfway through.
        fill_rect({0, 0, float(m_layout.output.x), float(m_layout.output.y)}, with_alpha(k_fade, k_fade.a * float(1 - t)));
    }

    // A number of coins: counted up when it grows, with coins flying off.
    std::string counted(const GameObject& o, const CountUp& up, const std::string& shown, const Rect& out) {
        std::string digits;
        // Digits and commas pass, so "1,250" counts as 1250, while "+50" or "3/10" comes back as
        // it is.
        for (char ch : shown) {
            if (ch >= '0' && ch <= '9') digits += ch;
            else if (ch != ',') return shown;  // not a plain number: as it stands
        }
        // At most 15 digits, so that stoll cannot overflow and the doubles in shown_value hold the
        // number exactly.
        if (digits.empty() || digits.size() > 15) return shown;
        long long value = std::stoll(digits);
        auto& st = *m_painter.m_state;
        auto [it, fresh] = st.counts.try_emplace(&o);
        auto& c = it->second;
        // The first number seen is only remembered: coins count up when they change and not when a
        // screen first shows them.
        if (fresh) {
            c.from = c.to = value;
            return shown;
        }
        if (value != c.to) {
            // Read before the entry is changed, so that a second gain during a count goes on from
            // the number on the screen and not from the old goal.
            long long now_shown = shown_value(c);
            c.seconds = std::max(0.05f, up.seconds);
            if (value > c.to) {
                c.from = now_shown;
                c.started = m_now;
                st.bursts.push_back({out.center(), m_now, up.burst});
            } else {
                // A smaller number, as after spending, is shown at once, without a count or flying
                // coins.
                c.from = value;
                c.started = -1;
            }
            c.to = value;
        }
        if (c.started < 0) return shown;
        long long v = shown_value(c);
        if (v == c.to) return shown;
        std::string plain = std::to_string(v);
        // The running number gets commas only if the final text has them.
        if (shown.find(',') == std::string::npos) return plain;
        std::string grouped;
        for (std::size_t k = 0; k < plain.size(); ++k) {
            // A comma goes where the digits still to come are a multiple of three: for 12500 that
            // is at k = 2, which gives 12,500.
            if (k > 0 && (plain.size() - k) % 3 == 0) grouped += ',';
            grouped += plain[k];
        }
        return grouped;
    }

    long long shown_value(const WorldState::Count& c) const {
        if (c.started < 0) return c.to;
        double t = std::clamp((m_now - c.started) / c.seconds, 0.0, 1.0);
        // Quick at first, then slower: from 100 to 200, half the time gives t = 0.75 and shows
        // 175. Once the time is up, t stays at 1 and the number is exactly c.to.
        t = 1 - (1 - t) * (1 - t);
        return c.from + (long long)std::llround(double(c.to - c.from) * t);
    }

    void bursts() {
        auto& st = *m_painter.m_state;
        // A burst that starts later than now means the clock has gone back; it is dropped too. The
        // removal matters beyond drawing, since WorldState::animating stays true as long as the
        // list holds anything.
        std::erase_if(st.bursts, [&](const WorldState::Burst& b) { return m_now - b.started >= k_burst_seconds || m_now < b.started; });
        for (const auto& b : st.bursts) {
            float t = float((m_now - b.started) / k_burst_seconds);
            for (int k = 0; k < 7; ++k) {
                // From 1.1 to 1.9 times pi. The sine is negative there, which is up on the screen,
                // and the middle coin, k = 3, goes straight up.
                float a = k_pi * (1.1f + 0.8f * float(k) / 6);  // a fan upwards
                glm::vec2 dir{std::cos(a), std::sin(a)};
                // The coins shoot out fast and slow down towards 70 units, while the term with t *
                // t below pulls them down more and more, like a fall.
                float reach = 70 * m_layout.scale * (1 - (1 - t) * (1 - t));
                glm::vec2 at = b.at + dir * reach + glm::vec2(0, 40 * m_layout.scale * t * t);
                float size = 26 * m_layout.scale * (1 - 0.3f * t);
                picture_in(b.picture, {at.x - size / 2, at.y - size / 2, size, size}, {1, 1, 1, 1 - t * t});
            }
        }
    }

    // What labels keep clear of: every control, and every drawn screen
    // element short of a whole-screen backdrop.
    void find_blockers() {
        m_blockers.clear();
        const float full = 0.9f;
        for (const ScreenElement& e : m_elements) {
            const GameObject& o = *e.object;
            bool control = o.get_component<Button>() || o.get_component<Slider>() || o.get_component<Toggle>() ||
                           o.get_component<Scrollbar>() || o.get_component<TouchStick>();
            bool drawn = o.get_component<Image>() || o.get_component<Text>() || o.get_component<CameraView>();
            if (!control && !drawn) continue;
            // An element that covers nine tenths of the screen both ways would leave no room for a
            // name. A control is kept as a blocker whatever its size.
            if (!control && e.rect.w >= full * k_reference_width && e.rect.h >= full * k_reference_height) continue;
            // A stick in another mode draws nothing (see stick()), so names may stand on it.
            if (auto* st = o.get_component<TouchStick>(); st && st->mode != StickMode::Stick) continue;
            m_blockers.push_back(to_output(e.rect));
        }
        for (const Rect& b : banner_rects(m_host)) m_blockers.push_back(to_output(b));
    }

    // -- the screen layer
    void screen() {
        Button* hovered = nullptr;
        if (m_options.hover) hovered = button_at(m_host, *m_options.hover, m_layout.output);
        // In list order, so a later element covers an earlier one.
        for (const ScreenElement& e : m_elements) element(e, hovered);
    }

    void element(const ScreenElement& e, const Button* hovered) {
        const GameObject& o = *e.object;
        // The parts below are drawn in a fixed order, image first and text last, so an element's
        // words lie on its own face. Slider, scrollbar, toggle and stick take the rectangle in
        // reference units and convert it themselves.
        Rect out = to_output(e.rect);
        enum class Look { Plain, Normal, Hovered, Pressed, Disabled } state = Look::Plain;
        if (auto* b = o.get_component<Button>(); b && b->enabled()) {
            // The first that holds wins: a button that takes no input looks disabled even under
            // the pointer, and a pressed one does not look hovered.
            state = !b->accepts_input() ? Look::Disabled : b->pressed() ? Look::Pressed : b == hovered ? Look::Hovered
                                                                                                          : Look::Normal;
        }
        if (auto* img = o.get_component<Image>(); img && img->enabled()) {
            // Drawn before the panel's own image, so it dims what came earlier in the list and
            // leaves the panel itself bright.
            if (img->modal) fill_rect({0, 0, float(m_layout.output.x), float(m_layout.output.y)}, k_modal_dim);
            glm::vec4 c = img->color;
            switch (state) {
                case Look::Hovered: c = lighten(c, 0.22f); break;
                case Look::Pressed: c = shade(c, 0.7f); break;
                case Look::Disabled: c = greyed(c); break;
                default: break;
            }
            image(*img, out, c, state != Look::Plain);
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
            // Words on a button, and titles, stand out.
            bool raised = Painter::raised_text(o, *t);
            float px = float(t->font_size) * m_layout.scale * e.scale.y;
            // A line a little too long for its box is set smaller rather than broken.
            if (raised && t->text.find('\n') == std::string::npos) {
                // A title 250 pixels wide with room for 200 goes from size 30 to 24. It does not
                // go below k_smallest_fit of its size; if it is still too long there, text() wraps
                // it.
                float room = out.w - 8 * m_layout.scale;
                float wide = text_size(t->text, px, c, true).x;
                if (wide > room && room > 0) px = std::max(px * k_smallest_fit, px * room / wide);
            }
            std::string shown = t->text;
            // After the fitting, which measured the final number, so that the size stays the same
            // while the count runs.
            if (auto* up = o.get_component<CountUp>(); up && up->enabled()) shown = counted(o, *up, shown, out);
            text(shown, px, c, out, h, v, true, raised);
        }
    }

    // The world through the view's camera, inside the element's rectangle.
    void camera_view(const CameraView& cv, const Rect& out) {
        const Camera* cam = cv.camera.get();
        if (!cam || !cam->enabled() || !cam->game_object().active_in_hierarchy() || out.w < 1 || out.h < 1) return;
        // collect, the bounds and the drawing read m_view, so it is swapped for the view's camera
        // and must be put back before the next element is drawn.
        const WorldView screen_view = m_view;
        m_view = view_through(cam, out.center(), out.h);
        // A list of its own, so that the world's items and m_split stay as they were. Nothing here
        // goes into tiles, which belong to the main view.
        std::vector<Item> items;
        collect(items);
        SDL_Rect clip{int(std::lround(out.x)), int(std::lround(out.y)), int(std::lround(out.w)), int(std::lround(out.h))};
        // Items are picked by the whole output and may reach past the element, so the clip holds
        // them in. It must be lifted again for the elements that follow.
        SDL_RenderSetClipRect(m_r, &clip);
        m_order.clear();
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].on_screen) m_order.push_back(k);
        draw_list(items, m_order, m_view.offset);
        // The view's own element is among the blockers, so with them no name could ever be placed
        // inside it.
        captions(items, false);  // inside a screen element of its own
        SDL_RenderSetClipRect(m_r, nullptr);
        m_view = screen_view;
    }

    void image(const Image& img, const Rect& out, glm::vec4 color, bool button) {
        if (color.a <= 0) return;
        float fill = img.filled ? img.fill_amount() : 1.0f;
        if (fill <= 0) return;
        Rect part = out;
        part.w = out.w * fill;  // a bar filling from the left
        // No sprite counts as a file here, which leads past the picture branches to the plain
        // face.
        const PictureKind kind = img.sprite.empty() ? PictureKind::File : picture_kind(img.sprite);
        if (button && kind == PictureKind::Emoji) {
            // A button with an emoji: its face, the picture on its upper part.
            face_or_fill(out, part, color, true, img.filled);
            // The picture takes the height from 8% to 64% of the button, which leaves the lower
            // third for its words.
            picture_in(img.sprite, {out.x, out.y + out.h * 0.08f, out.w, out.h * 0.56f}, {1, 1, 1, color.a});
            return;
        }
        if (!img.sprite.empty()) {
            if (kind != PictureKind::File) {
                // If the picture cannot be had, the code runs on to the face below, so the element
                // still shows.
                if (picture_in(img.sprite, part, color)) return;
            } else if (const PictureCache::Picture& s = m_pictures.sprite(img.sprite); s.texture) {
                // The source is cut by the same fraction as the target, so a filling bar uncovers
                // its picture instead of squeezing it: at 0.25, a picture 200 wide shows its left
                // 50 pixels.
                SDL_Rect src{0, 0, std::max(1, int(std::lround(float(s.w) * fill))), s.h};
                SDL_FRect dst{part.x, part.y, part.w, part.h};
                SDL_Color c = to_sdl(color);
                SDL_SetTextureColorMod(s.texture, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(s.texture, c.a);
                SDL_RenderCopyF(m_r, s.texture, &src, &dst);
                return;
            }
        }
        face_or_fill(out, part, color, button, img.filled);
    }

    // An emoji keeps its shape, centred in the box; a drawing fills it.
    bool picture_in(const std::string& sprite, const Rect& box_rect, glm::vec4 color) {
        glm::ivec2 box = glm::max(glm::ivec2(glm::round(glm::vec2(box_rect.w, box_rect.h))), glm::ivec2(1));
        // A drawing is made in this colour and copied untinted; an emoji gets the colour at the
        // copy, as in draw_picture_of.
        const PictureCache::Picture& pic = m_pictures.picture(sprite, box, color);
        if (!pic.texture) return false;
        glm::vec2 size(box_rect.w, box_rect.h);
        if (picture_kind(sprite) == PictureKind::Emoji) {
            float k = std::min(box_rect.w / float(pic.w), box_rect.h / float(pic.h));
            size = glm::vec2(pic.w, pic.h) * k;
            SDL_Color c = to_sdl(color);
            SDL_SetTextureColorMod(pic.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(pic.texture, c.a);
        } else {
            SDL_SetTextureColorMod(pic.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(pic.texture, colour_byte(color.a));
        }
        SDL_FRect dst{box_rect.x + (box_rect.w - size.x) / 2, box_rect.y + (box_rect.h - size.y) / 2, size.x, size.y};
        SDL_RenderCopyF(m_r, pic.texture, nullptr, &dst);
        return true;
    }

    // Buttons and panels: a shaded face with a soft shadow, made once; bars
    // and whole-screen backdrops are plain fills.
    void face_or_fill(const Rect& out, const Rect& part, glm::vec4 color, bool button, bool filled) {
        // One pixel of slack, since scaling to the output may leave a full-screen element slightly
        // short.
        bool full_screen = out.w >= float(m_layout.output.x) - 1 && out.h >= float(m_layout.output.y) - 1;
        // A bar changes its width with its value and would need a new face for each one, so it is
        // filled instead.
        if (!full_screen && !filled && out.w >= 4 && out.h >= 4) {
            // At scale 1 a button 40 high gets a radius of 12, and from about 54 on it stays at
            // 16.
            float radius = button ? std::min(out.h * 0.3f, 16 * m_layout.scale) : std::min(14 * m_layout.scale, std::min(out.w, out.h) / 4);
            glm::ivec2 size(int(std::lround(out.w)), int(std::lround(out.h)));
            const PictureCache::Picture& f = m_pictures.face(size, radius, color, button ? FaceStyle::Button : FaceStyle::Panel);
            if (f.texture) {
                const float m = float(PictureCache::k_face_margin);
                // The face's picture is larger than the button by the shadow's margin, so it
                // starts that much further up and to the left. Colour and alpha are already in its
                // pixels, hence the neutral modulation.
                SDL_FRect dst{std::round(out.x) - m, std::round(out.y) - m, float(f.w), float(f.h)};
                SDL_SetTextureColorMod(f.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(f.texture, 255);
                SDL_RenderCopyF(m_r, f.texture, nullptr, &dst);
                return;
            }
        }
        // A backdrop is made opaque whatever its colour's alpha, so a translucent cover must not
        // come this way; it gets the plain fill below.
        if (full_screen && !filled && color.a >= 0.999f && !button) {
            glm::ivec2 size(int(std::lround(out.w)), int(std::lround(out.h)));
            const PictureCache::Picture& f = m_pictures.face(size, 0, color, FaceStyle::Backdrop);
            if (f.texture) {
                SDL_FRect dst{std::round(out.x), std::round(out.y), float(f.w), float(f.h)};
                SDL_RenderCopyF(m_r, f.texture, nullptr, &dst);
                return;
            }
        }
        float radius = full_screen ? 0 : std::min(6 * m_layout.scale, std::min(out.w, out.h) / 4);
        fill_rounded(part, radius, color);
    }

    void slider(const Slider& s, const Rect& ref) {
        SliderGeometry g = slider_geometry(ref);
        float k = m_layout.scale;
        float alpha = slider_takes_input(s) ? 1.0f : 0.5f;
        glm::vec2 a = m_layout.to_output(g.start), b = m_layout.to_output(g.end);
        // Clamped, so that the handle stays on its track whatever the value.
        glm::vec2 h = glm::mix(a, b, std::clamp(s.normalized_value(), 0.0f, 1.0f));
        float th = g.thickness * k, r = g.handle * k / 2;
        auto bar = [&](glm::vec2 from, glm::vec2 to, glm::vec4 c) {
            // The bar reaches half its thickness past both points, so its round ends are centred
            // on them. Taking the smaller and the absolute values makes it work for sliders that
            // run in either direction, level or upright.
            Rect rr{std::min(from.x, to.x) - th / 2, std::min(from.y, to.y) - th / 2, std::abs(to.x - from.x) + th,
                    std::abs(to.y - from.y) + th};
            fill_rounded(rr, th / 2, c);
        };
        bar(a, b, {0.50f, 0.54f, 0.62f, 0.9f * alpha});  // mid grey: reads on dark panels and light screens alike
        bar(a, h, {0.30f, 0.68f, 1.0f, alpha});
        fill_disc(h, r * 0.9f, 0, {0.97f, 0.97f, 0.99f, alpha});
        fill_disc(h, r * 0.9f, r * 0.9f - std::max(1.0f, 1.5f * k), {0.20f, 0.22f, 0.28f, alpha});
    }

    void scrollbar(const Scrollbar& sb, const Rect& ref) {
        fill_rounded(to_output(ref), 4 * m_layout.scale, {0.13f, 0.15f, 0.20f, 0.6f});
        // The thumb is worked out in reference units, then converted, then drawn in by 2 units a
        // side so that the track shows round it.
        Rect thumb = to_output(scrollbar_thumb(ref, sb.size, sb.value()));
        float inset = 2 * m_layout.scale;
        thumb = {thumb.x + inset, thumb.y + inset, thumb.w - 2 * inset, thumb.h - 2 * inset};
        fill_rounded(thumb, 4 * m_layout.scale, {0.85f, 0.87f, 0.92f, 0.95f});
    }

    void toggle(const Toggle& t, const Rect& ref) {
        // A square of at most 32 units at the left end, centred in height.
        float side = std::min(ref.h, 32.0f);
        Rect box = to_output({ref.x, ref.y + (ref.h - side) / 2, side, side});
        float alpha = toggle_takes_input(t) ? 1.0f : 0.5f;
        auto pts = rounded_rect_points(box, 4 * m_layout.scale);
        fill_convex(pts, {0.97f, 0.97f, 0.99f, alpha});
        stroke_closed(pts, std::max(1.0f, 1.5f * m_layout.scale), {0.20f, 0.22f, 0.28f, alpha});
        if (t.is_on()) {
            // The mark leaves 22% free on each side, so it fills the middle 56% of the box.
            float in = box.w * 0.22f;
            fill_rounded({box.x + in, box.y + in, box.w - 2 * in, box.h - 2 * in}, 3 * m_layout.scale,
                         {0.30f, 0.68f, 1.0f, alpha});
        }
    }

    void stick(const TouchStick& st, const Rect& ref, glm::vec2 scale) {
        if (st.mode != StickMode::Stick) return;  // a look pad is an invisible touch area
        // While held, the base sits where the finger came down, not at its resting place. The knob
        // is then drawn by its offset from there.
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
            // An opaque plate, so that the game does not show through the banner.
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
        // Covers the whole output, and as the last thing drawn in a frame it hides the game and
        // the banners. The lines below are placed in reference units and converted by to_output.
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
        // Rounded up, so that 4.2 seconds read as 5 and 0 appears only when the time has run out.
        std::snprintf(buf, sizeof buf, "Closes in %d s", int(std::ceil(left)));
        line(buf, 440, 22, grey);
        // An ad without a duration counts as finished: the bar is full, and nothing is divided by
        // zero.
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
    Pen m_pen;
    ScreenLayout m_layout;
    double m_now = 0;  // real seconds (the engine's unscaled clock)
    glm::ivec2 m_target{0};  // pixels of what is drawn into: the output, or a tile
    WorldView m_view;
    std::vector<ScreenElement> m_elements;
    std::vector<Item>& m_items;
    std::size_t m_split = 0;  // m_items from here on can move: drawn over the tiles
    std::vector<SDL_Rect>& m_solids;
    std::vector<SDL_Rect>& m_pieces;
    // A window into m_solids, good only inside draw_list, which empties it before it returns.
    std::span<const SDL_Rect> m_occluders;  // while a world shape is drawn: the later solids
    std::vector<SDL_Vertex>& m_vertices;
    std::vector<int>& m_indices;
    std::vector<SDL_Rect>& m_rects;
    std::vector<std::size_t>& m_order;
    std::vector<Rect>& m_blockers;
    SceneIndex& m_index;
};

Painter::Painter(SDL_Renderer* renderer, PictureCache& pictures)
    : m_renderer(renderer),
      m_pictures(pictures),
      m_scratch(std::make_unique<Scratch>()),
      m_state(std::make_unique<WorldState>()),
      m_tiles(std::make_unique<WorldTiles>(renderer)) {}

// Defined here, where Scratch and WorldState are complete: unique_ptr needs the full types to
// delete them.
Painter::~Painter() = default;

void Painter::paint(GameHost& host, const DrawOptions& options) { Frame(*this, host, options).frame(); }

bool Painter::raised_text(const GameObject& object, const Text& text) {
    // The size is the one set on the text, before any scaling, so the answer does not change with
    // the window.
    if (text.font_size >= 30) return true;
    // Starts at the object itself and goes up, so a label nested anywhere inside a button counts
    // as being on it.
    for (const GameObject* p = &object; p; p = p->parent())
        if (p->get_component<Button>()) return true;
    return false;
}

// Filled by the last paint and emptied by the next, so a caller who wants to keep the boxes must
// copy them.
const std::vector<Rect>& Painter::captions_placed() const { return m_scratch->captions; }

namespace {

// FNV-1a over the bytes of what a frame shows.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Hashes the raw bytes of the value, so it fits plain values without padding or owned memory.
    // A string would give its pointers and not its letters, hence the overload below.
    template <class T> void add(const T& v) { bytes(&v, sizeof v); }
    void add(const std::string& s) {
        // The length goes first, so that "ab" then "c" does not hash like "a" then "bc".
        add(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

// Equal results mean that nothing hashed here has changed. Something new that the painter shows
// has to be added, or a change in it alone would not be seen. The order of the calls is part of
// the value.
std::uint64_t Painter::fingerprint(GameHost& host, const DrawOptions& options) {
    Hasher h;
    h.add(host.running());
    if (!host.running()) return h.h;
    int w = 0, ht = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &ht);
    h.add(w);
    h.add(ht);
    SceneIndex& index = m_scratch->index;
    index.refresh(host.engine());
    // Stands for objects created, destroyed, shown or hidden, which change the version without a
    // need to list them.
    h.add(index.version);
    WorldView view = world_view(index, {w, ht});
    h.add(view.center);
    h.add(view.up);
    h.add(view.ppm);
    bool walking = false;
    for (GameObject* o : index.drawn)
        if (auto look = world_look(*o)) {
            // The same test that makes draw_picture_of bob a figure; without the clock added
            // below, someone walking on the spot would seem to stand still.
            walking = walking || (look->upright && look->speed > k_walking_speed);
            h.add(look->center);
            h.add(look->forward);
            h.add(look->size);
            h.add(look->color);
            h.add(look->layer);
            h.add(look->speed);
            h.add(look->swing);
            h.add(look->flip_x);
            h.add(look->sprite);
            h.add(look->label);
        }
    if (walking) h.add(host.engine().time().time);  // figures bob as they walk
    const double now = host.engine().time().unscaled_time;
    // Adding the time makes each moment differ, so frames keep coming until the movement is over.
    // The state read here was left by the last paint.
    if (m_state->animating(now)) h.add(now);  // a fade, a count or a burst under way
    for (const auto& [door, d] : m_state->doors)
        if (d.opened_at >= 0 && now - d.opened_at < k_swing_seconds) h.add(now);  // a door on the swing
    for (const ScreenElement& e : screen_elements(host)) {
        const GameObject& o = *e.object;
        // The address serves as the object's identity, so two like elements that trade places give
        // a new value.
        h.add(&o);
        h.add(e.rect);
        h.add(e.scale);
        if (auto* img = o.get_component<Image>(); img && img->enabled()) {
            h.add(img->color);
            h.add(img->sprite);
            h.add(img->fill_amount());
        }
        if (auto* t = o.get_component<Text>(); t && t->enabled()) {
            h.add(t->text);
            h.add(t->color);
            h.add(t->font_size);
        }
        if (auto* b = o.get_component<Button>(); b && b->enabled()) {
            h.add(b->accepts_input());
            h.add(b->pressed());
        }
        if (auto* sl = o.get_component<Slider>()) h.add(sl->value());
        if (auto* sb = o.get_component<Scrollbar>()) h.add(sb->value());
        if (auto* tg = o.get_component<Toggle>()) h.add(tg->is_on());
        if (auto* st = o.get_component<TouchStick>()) {
            h.add(st->held());
            h.add(st->knob_offset());
        }
    }
    h.add(options.hover.has_value());
    // The button under the pointer is added and not the pointer's place, so moving about within
    // one button changes nothing.
    if (options.hover) h.add(button_at(host, *options.hover, {w, ht}));
    for (const Rect& b : banner_rects(host)) h.add(b);
    if (auto overlay = host.services().ads.overlay()) {
        h.add(int(std::ceil(std::max(0.0, overlay->duration - overlay->elapsed))));
        // The progress bar grows with the elapsed time, so this changes between the whole seconds
        // too.
        h.add(overlay->elapsed);
    }
    return h.h;
}

}  // namespace hs
