#include "app/face_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "app/pen.h"

namespace hs {

namespace {

constexpr float k_everywhere = std::numeric_limits<float>::infinity();

// A rounded rectangle centred on x = 0, in pixels with y up from the face's
// centre, coloured from `low` at height grad_lo to `high` at grad_hi, and
// kept between two heights when it is a band of light or shade.
struct Layer {
    float cy = 0;
    glm::vec2 half{0, 0};
    float radius = 0;
    float blur = 0;  // 0: a hard edge; otherwise a rim this wide fading out
    glm::vec4 low{0}, high{0};
    float grad_lo = 0, grad_hi = 1;
    float clip_lo = -k_everywhere, clip_hi = k_everywhere;
};

struct Layers {
    std::array<Layer, 5> at;
    int count = 0;
    void add(const Layer& l) { at[std::size_t(count++)] = l; }
};

// A layer shaded from `low` at its bottom to `high` at its top.
Layer rounded(float cy, glm::vec2 half, float radius, glm::vec4 low, glm::vec4 high) {
    Layer l;
    l.cy = cy;
    l.half = half;
    l.radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    l.low = low;
    l.high = high;
    l.grad_lo = cy - half.y;
    l.grad_hi = cy + half.y;
    return l;
}

Layer soft(float cy, glm::vec2 half, float radius, float blur, glm::vec4 color) {
    Layer l = rounded(cy, half, radius, color, color);
    l.blur = blur;
    return l;
}

// The part of a rounded rectangle between heights y0 and y1, `c0` at y0 to `c1` at y1.
Layer band(float cy, glm::vec2 half, float radius, float y0, float y1, glm::vec4 c0, glm::vec4 c1) {
    Layer l = rounded(cy, half, radius, c0, c1);
    l.grad_lo = l.clip_lo = y0;
    l.grad_hi = l.clip_hi = y1;
    return l;
}

Layers face_layers(glm::vec2 h, float r, glm::vec4 c, FaceStyle style) {
    const glm::vec4 shadow{0.02f, 0.03f, 0.06f, 0};
    Layers out;
    if (style == FaceStyle::Button) {
        // A darker lip below, the face in its own colour across the middle,
        // lit above and shaded below, over a soft shadow.
        float lip = std::max(2.0f, h.y * 0.09f);
        out.add(soft(-lip * 1.2f, h, r, 7, with_alpha(shadow, 0.5f * c.a)));
        out.add(rounded(-lip * 0.5f, {h.x, h.y - lip * 0.5f}, r, shade(c, 0.62f), shade(c, 0.62f)));
        glm::vec2 body{h.x, h.y - lip * 0.5f};
        float mid = lip * 0.5f;
        out.add(rounded(mid, body, r, c, c));
        out.add(band(mid, body, r, mid + body.y * 0.2f, mid + body.y, {1, 1, 1, 0}, {1, 1, 1, 0.22f * c.a}));
        out.add(band(mid, body, r, mid - body.y, mid - body.y * 0.2f, {0, 0, 0, 0.16f * c.a}, {0, 0, 0, 0}));
    } else {
        // A soft shadow all round, a faint rim, the body lighter towards the top.
        out.add(soft(-2, h + glm::vec2(2), r + 2, 14, with_alpha(shadow, 0.55f * c.a)));
        glm::vec4 rim = with_alpha(lighten(c, 0.18f), std::min(1.0f, c.a + 0.05f));
        out.add(rounded(0, h, r, rim, rim));
        out.add(rounded(0, h - glm::vec2(1.5f), std::max(0.0f, r - 1.5f), c, lighten(c, 0.06f)));
    }
    return out;
}

// Signed distance from (x, y) to the layer's outline, negative inside.
float distance(const Layer& l, float x, float y) {
    float qx = std::abs(x) - (l.half.x - l.radius), qy = std::abs(y - l.cy) - (l.half.y - l.radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - l.radius;
}

float edge_width(const Layer& l) { return l.blur > 0 ? l.blur / 2 : 0.5f; }

float clip_coverage(const Layer& l, float y) {
    return std::clamp(std::min(y - l.clip_lo, l.clip_hi - y) + 0.5f, 0.0f, 1.0f);
}

float coverage(const Layer& l, float x, float y) {
    float d = distance(l, x, y);
    float shape = l.blur > 0 ? std::clamp(0.5f - d / l.blur, 0.0f, 1.0f) : std::clamp(0.5f - d, 0.0f, 1.0f);
    return shape * clip_coverage(l, y);
}

glm::vec4 colour_at(const Layer& l, float y) {
    float t = std::clamp((y - l.grad_lo) / (l.grad_hi - l.grad_lo), 0.0f, 1.0f);
    return glm::mix(l.low, l.high, t);
}

// How far either side of x = 0 the layer's coverage stays what it is at
// x = 0 along this row: the distance to a rounded rectangle does not change
// across its straight run, and grows with |x| past it.
float steady_half_width(const Layer& l, float y) {
    const float t = edge_width(l);
    if (clip_coverage(l, y) <= 0) return k_everywhere;
    const float d0 = distance(l, 0, y);
    if (d0 >= t) return k_everywhere;  // outside the whole row
    const float straight = l.half.x - l.radius;
    const float qy = std::abs(y - l.cy) - (l.half.y - l.radius);
    if (qy > 0) {
        // Level with a corner: steady along the straight run, and further
        // while the corner still covers the pixel entirely.
        if (d0 <= -t) return straight + std::sqrt(std::max(0.0f, (l.radius - t) * (l.radius - t) - qy * qy));
        return straight;
    }
    if (d0 <= -t) return l.half.x - t;  // wholly inside until the side's edge
    return straight + qy;  // near the top or bottom edge: steady until the side is nearer
}

// Premultiplied "over", as blending onto a clear picture does.
void over(glm::vec4& acc, glm::vec4 c, float cover) {
    float a = c.a * cover;
    acc = glm::vec4(glm::vec3(c) * a + glm::vec3(acc) * (1 - a), a + acc.a * (1 - a));
}

glm::vec4 straight(glm::vec4 premultiplied) {
    if (premultiplied.a <= 0) return glm::vec4(0);
    return glm::vec4(glm::vec3(premultiplied) / premultiplied.a, premultiplied.a);
}

glm::vec4 layered_pixel(const Layers& layers, float x, float y) {
    glm::vec4 acc(0);
    for (int i = 0; i < layers.count; ++i) {
        const Layer& l = layers.at[std::size_t(i)];
        float cover = coverage(l, x, y);
        if (cover > 0) over(acc, colour_at(l, y), cover);
    }
    return straight(acc);
}

// The backdrop: lighter at the top, soft rings of light drifting across.
// Each ring is the light colour at 7 % in its middle, fading to nothing at
// its rim; the backdrop is opaque, so the rings laid one over another leave
// light + (base - light) × the product of (1 - each ring's alpha).
struct Spot {
    glm::vec2 at;
    float radius;
};
std::array<Spot, 5> backdrop_spots(glm::vec2 h) {
    const glm::vec2 spots[5] = {{-0.7f, 0.6f}, {0.55f, 0.75f}, {0.8f, -0.3f}, {-0.35f, -0.55f}, {0.1f, 0.1f}};
    const float sizes[5] = {0.35f, 0.22f, 0.4f, 0.28f, 0.5f};
    std::array<Spot, 5> out;
    for (std::size_t k = 0; k < 5; ++k) out[k] = {spots[k] * h, sizes[k] * h.y};
    return out;
}
constexpr float k_spot_alpha = 0.07f;
glm::vec3 backdrop_base(glm::vec2 h, glm::vec4 c, float y) {
    return glm::mix(glm::vec3(shade(c, 0.7f)), glm::vec3(lighten(c, 0.1f)), std::clamp((y + h.y) / (2 * h.y), 0.0f, 1.0f));
}
// What is left of the base under the rings at (x, y).
float left_under_spots(const std::array<Spot, 5>& spots, float x, float y) {
    float left = 1;
    for (const Spot& s : spots) {
        float d2 = (x - s.at.x) * (x - s.at.x) + (y - s.at.y) * (y - s.at.y);
        if (d2 < s.radius * s.radius) left *= 1 - k_spot_alpha * (1 - std::sqrt(d2) / s.radius);
    }
    return left;
}
glm::vec4 backdrop_pixel(glm::vec2 h, glm::vec4 c, float x, float y) {
    const glm::vec3 light(lighten(c, 0.35f));
    return glm::vec4(light + (backdrop_base(h, c, y) - light) * left_under_spots(backdrop_spots(h), x, y), 1);
}

Uint32 argb(glm::vec4 c) {
    auto byte = [](float f) { return Uint32(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Pixel (px, py) of a picture w × h in the face's frame: y up from the centre.
glm::vec2 local(int px, int py, int w, int h) { return {float(px) + 0.5f - float(w) / 2, float(h) / 2 - (float(py) + 0.5f)}; }

void fill_backdrop(SDL_Surface* s, glm::vec2 h, glm::vec4 c) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int stride = s->pitch / 4;
    const std::array<Spot, 5> spots = backdrop_spots(h);
    const glm::vec3 light(lighten(c, 0.35f));
    std::vector<float> left(std::size_t(s->w), 1.0f);  // all 1 between rows
    for (int py = 0; py < s->h; ++py) {
        const float y = local(0, py, s->w, s->h).y;
        const glm::vec3 base = backdrop_base(h, c, y);
        Uint32* row = pixels + py * stride;
        std::fill(row, row + s->w, argb(glm::vec4(base, 1)));
        // Only the rings this row crosses, and only across their chords.
        int lo = s->w, hi = -1;
        for (const Spot& sp : spots) {
            const float dy = y - sp.at.y;
            if (std::abs(dy) >= sp.radius) continue;
            const float half_chord = std::sqrt(sp.radius * sp.radius - dy * dy);
            const int a = std::max(0, int(std::floor(sp.at.x - half_chord + float(s->w) / 2)));
            const int b = std::min(s->w - 1, int(std::ceil(sp.at.x + half_chord + float(s->w) / 2)));
            if (a > b) continue;
            lo = std::min(lo, a);
            hi = std::max(hi, b);
            const float inv_r = 1 / sp.radius, r2 = sp.radius * sp.radius;
            for (int px = a; px <= b; ++px) {
                const float dx = local(px, py, s->w, s->h).x - sp.at.x, d2 = dx * dx + dy * dy;
                if (d2 < r2) left[std::size_t(px)] *= 1 - k_spot_alpha * (1 - std::sqrt(d2) * inv_r);
            }
        }
        for (int px = lo; px <= hi; ++px) {
            row[px] = argb(glm::vec4(light + (base - light) * left[std::size_t(px)], 1));
            left[std::size_t(px)] = 1;
        }
    }
}

void fill_face(SDL_Surface* s, const Layers& layers) {
    auto* pixels = static_cast<Uint32*>(s->pixels);
    const int stride = s->pitch / 4;
    for (int py = 0; py < s->h; ++py) {
        const float y = local(0, py, s->w, s->h).y;
        float steady = k_everywhere;
        for (int i = 0; i < layers.count; ++i) steady = std::min(steady, steady_half_width(layers.at[std::size_t(i)], y));
        const Uint32 middle = argb(layered_pixel(layers, 0, y));
        Uint32* row = pixels + py * stride;
        for (int px = 0; px < s->w; ++px) {
            float x = local(px, py, s->w, s->h).x;
            row[px] = std::abs(x) <= steady ? middle : argb(layered_pixel(layers, x, y));
        }
    }
}

}  // namespace

glm::ivec2 face_picture_size(glm::ivec2 size, int margin, FaceStyle style) {
    return size + glm::ivec2(style == FaceStyle::Backdrop ? 0 : 2 * margin);
}

void draw_face_into(SDL_Surface* target, glm::ivec2 size, float radius, glm::vec4 color, FaceStyle style) {
    const glm::vec2 half = glm::vec2(size) / 2.0f;
    if (style == FaceStyle::Backdrop) fill_backdrop(target, half, with_alpha(color, 1));
    else fill_face(target, face_layers(half, radius, color, style));
}

SDL_Surface* make_face_surface(glm::ivec2 size, int margin, float radius, glm::vec4 color, FaceStyle style) {
    const glm::ivec2 whole = face_picture_size(size, margin, style);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, whole.x, whole.y, 32, SDL_PIXELFORMAT_ARGB8888);
    if (s) draw_face_into(s, size, radius, color, style);
    return s;
}

glm::vec4 face_pixel(glm::ivec2 size, int margin, float radius, glm::vec4 color, FaceStyle style, int x, int y) {
    const glm::ivec2 whole = face_picture_size(size, margin, style);
    const glm::vec2 half = glm::vec2(size) / 2.0f, p = local(x, y, whole.x, whole.y);
    if (style == FaceStyle::Backdrop) return backdrop_pixel(half, with_alpha(color, 1), p.x, p.y);
    return layered_pixel(face_layers(half, radius, color, style), p.x, p.y);
}

}  // namespace hs
