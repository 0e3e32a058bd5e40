/*
 * Turns simple shapes into triangles with a colour at every corner and hands them to the SDL
 * renderer. Shape points are given in local coordinates and pass through m_frame.at on their way
 * to the output, so one routine serves any placement or scale. The triangle shapes share
 * m_vertices and m_indices as scratch: a shape clears both, fills them and calls submit, so one
 * must be submitted before the next is begun. A plain rectangle in an unrotated frame skips the
 * triangles and uses the renderer's own fill. Both routes leave the renderer's draw blend mode at
 * SDL_BLENDMODE_BLEND.
 */
#include "app/pen.h"

#include <algorithm>
#include <cmath>

#include "app/sdl_colour.h"

namespace hs {

namespace {

constexpr float k_tau = 6.2831853f;

// Texture coordinates stay zero because submit draws without a texture.
SDL_Vertex vertex(glm::vec2 p, glm::vec4 c) { return {{p.x, p.y}, to_sdl(c), {0, 0}}; }

}  // namespace

// Picks the number of sides from the larger radius after the frame's scale, so a curve stays
// smooth when enlarged and cheap when small. A radius of 20 pixels gives 18 sides; the clamp holds
// tiny ones at 10 and large ones at 56.
int Pen::segments_for(glm::vec2 radii) const {
    float px = std::max(glm::length(m_frame.ax) * radii.x, glm::length(m_frame.ay) * radii.y);
    return std::clamp(int(px * 0.9f), 10, 56);
}

void Pen::submit(bool blended) {
    if (m_indices.empty()) return;
    // With no texture, SDL_RenderGeometry takes its blending from the draw blend mode, so it must
    // be set before the call. Opaque shapes turn blending off.
    SDL_SetRenderDrawBlendMode(m_r, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(m_r, nullptr, m_vertices.data(), int(m_vertices.size()), m_indices.data(), int(m_indices.size()));
    SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
    m_vertices.clear();
    m_indices.clear();
}

void Pen::polygon(std::span<const glm::vec2> pts, glm::vec4 color) {
    if (pts.size() < 3 || color.a <= 0.002f) return;
    m_vertices.clear();
    m_indices.clear();
    for (auto& p : pts) m_vertices.push_back(vertex(m_frame.at(p), color));
    // A fan from the first point: n points give n - 2 triangles, for example 0,1,2 and 0,2,3 for
    // four. This fills correctly only when the outline is convex.
    for (int i = 1; i + 1 < int(pts.size()); ++i) m_indices.insert(m_indices.end(), {0, i, i + 1});
    submit(color.a < 0.998f);
}

void Pen::polygon(std::span<const glm::vec2> pts, std::span<const glm::vec4> colors) {
    if (pts.size() < 3 || colors.size() != pts.size()) return;
    m_vertices.clear();
    m_indices.clear();
    bool blended = false;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        m_vertices.push_back(vertex(m_frame.at(pts[i]), colors[i]));
        // One see-through corner is enough to need blending for the whole shape.
        blended = blended || colors[i].a < 0.998f;
    }
    for (int i = 1; i + 1 < int(pts.size()); ++i) m_indices.insert(m_indices.end(), {0, i, i + 1});
    submit(blended);
}

void Pen::rect(glm::vec2 lo, glm::vec2 hi, glm::vec4 low, glm::vec4 high) {
    // One colour in a frame that lines up with the pixels: the renderer's
    // rectangle fill, far cheaper in software than two triangles. Edges
    // land as the triangles' would (pixel centres inside).
    if (low == high && m_frame.ax.y == 0 && m_frame.ay.x == 0) {
        if (low.a <= 0.002f) return;
        glm::vec2 a = m_frame.at(lo), b = m_frame.at(hi);
        // The frame may flip an axis, so lo can land beyond hi; sorting keeps width and height
        // from going negative.
        glm::vec2 mn = glm::min(a, b), mx = glm::max(a, b);
        // A pixel is covered when its centre is inside: edges at 10.4 and 12.6 become 10 and 13,
        // which fills pixels 10, 11 and 12. Neighbours sharing an edge round it alike, so they
        // neither overlap nor leave a gap.
        SDL_Rect r{int(std::ceil(mn.x - 0.5f)), int(std::ceil(mn.y - 0.5f)), 0, 0};
        r.w = int(std::ceil(mx.x - 0.5f)) - r.x;
        r.h = int(std::ceil(mx.y - 0.5f)) - r.y;
        if (r.w <= 0 || r.h <= 0) return;
        SDL_Color c = to_sdl(low);
        bool blended = c.a < 255;
        SDL_SetRenderDrawBlendMode(m_r, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_r, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(m_r, &r);
        SDL_SetRenderDrawBlendMode(m_r, SDL_BLENDMODE_BLEND);
        return;
    }
    const glm::vec2 p[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const glm::vec4 c[4] = {low, low, high, high};
    polygon(p, c);
}

// Goes round from the (+x, +y) corner through (+x, -y) and (-x, -y) to (-x, +y). A positive radius
// gives steps + 1 points per corner, a zero one just four points, so callers that pair two
// outlines must compare sizes. steps must be at least 1, as it is a divisor.
std::vector<glm::vec2> Pen::rounded_outline(glm::vec2 center, glm::vec2 half, float radius, int steps) {
    radius = std::clamp(radius, 0.0f, std::min(half.x, half.y));
    std::vector<glm::vec2> pts;
    if (radius <= 0) {
        return {center + glm::vec2(half.x, half.y), center + glm::vec2(half.x, -half.y),
                center + glm::vec2(-half.x, -half.y), center + glm::vec2(-half.x, half.y)};
    }
    const glm::vec2 corners[4] = {center + glm::vec2(half.x - radius, half.y - radius),
                                  center + glm::vec2(half.x - radius, -half.y + radius),
                                  center + glm::vec2(-half.x + radius, -half.y + radius),
                                  center + glm::vec2(-half.x + radius, half.y - radius)};
    for (int k = 0; k < 4; ++k) {
        // Each corner starts where the last one ended: 90 degrees down to 0, then 0 to -90, and so
        // on.
        float a0 = k_tau / 4 - k_tau / 4 * float(k);
        for (int i = 0; i <= steps; ++i) {
            float a = a0 - k_tau / 4 * float(i) / float(steps);
            pts.push_back(corners[k] + radius * glm::vec2(std::cos(a), std::sin(a)));
        }
    }
    return pts;
}

void Pen::rounded(glm::vec2 center, glm::vec2 half, float radius, glm::vec4 low, glm::vec4 high) {
    if (half.x <= 0 || half.y <= 0) return;
    m_points = rounded_outline(center, half, radius);
    std::vector<glm::vec4> colors;
    colors.reserve(m_points.size());
    // The blend follows height: with half.y 10, a point 5 above the centre gets 15 / 20, so 0.75
    // of the way from low to high. The check on half above also keeps this division from being by
    // zero.
    for (auto& p : m_points) colors.push_back(glm::mix(low, high, std::clamp((p.y - center.y + half.y) / (2 * half.y), 0.0f, 1.0f)));
    polygon(m_points, colors);
}

// The fade straddles the nominal edge: full colour up to blur / 2 inside it, falling to clear at
// blur / 2 outside.
void Pen::soft_rounded(glm::vec2 center, glm::vec2 half, float radius, float blur, glm::vec4 color) {
    if (color.a <= 0.002f) return;
    glm::vec2 inner_half = glm::max(half - glm::vec2(blur / 2), glm::vec2(0.01f));
    std::vector<glm::vec2> inner = rounded_outline(center, inner_half, std::max(0.0f, radius - blur / 2));
    std::vector<glm::vec2> outer = rounded_outline(center, half + glm::vec2(blur / 2), radius + blur / 2);
    // With radius 4 and blur 10 the inner radius drops to 0 and yields four points while the outer
    // one is round, and the rim below needs them one to one.
    if (inner.size() != outer.size()) {
        // A square inside: give it corners the outer rim can pair with.
        inner = rounded_outline(center, inner_half, 0.001f);
        outer = rounded_outline(center, half + glm::vec2(blur / 2), std::max(0.002f, radius + blur / 2));
    }
    m_vertices.clear();
    m_indices.clear();
    glm::vec4 clear = with_alpha(color, 0);
    int n = int(inner.size());
    m_vertices.push_back(vertex(m_frame.at(center), color));
    for (auto& p : inner) m_vertices.push_back(vertex(m_frame.at(p), color));
    for (auto& p : outer) m_vertices.push_back(vertex(m_frame.at(p), clear));
    for (int i = 0; i < n; ++i) {
        // Vertex 0 is the centre, 1 to n the inner outline, n + 1 to 2n the outer. The modulo
        // closes the loop: with n = 4 the last step joins 4 to 1 and 8 to 5.
        int a = 1 + i, b = 1 + (i + 1) % n;
        m_indices.insert(m_indices.end(), {0, a, b});
        int oa = a + n, ob = b + n;
        m_indices.insert(m_indices.end(), {a, oa, ob, a, ob, b});
    }
    submit(true);
}

void Pen::ellipse(glm::vec2 center, glm::vec2 radii, glm::vec4 inner, glm::vec4 outer) {
    if (radii.x <= 0 || radii.y <= 0 || (inner.a <= 0.002f && outer.a <= 0.002f)) return;
    int n = segments_for(radii);
    m_vertices.clear();
    m_indices.clear();
    m_vertices.push_back(vertex(m_frame.at(center), inner));
    for (int i = 0; i < n; ++i) {
        float a = k_tau * float(i) / float(n);
        m_vertices.push_back(vertex(m_frame.at(center + radii * glm::vec2(std::cos(a), std::sin(a))), outer));
    }
    for (int i = 0; i < n; ++i) m_indices.insert(m_indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    submit(inner.a < 0.998f || outer.a < 0.998f);
}

// The radii are those of the outer edge and width grows inwards; a width beyond the radii gives a
// filled ellipse, since the inner edge stops at the centre.
void Pen::ring(glm::vec2 center, glm::vec2 radii, float width, glm::vec4 color) {
    if (radii.x <= 0 || radii.y <= 0 || color.a <= 0.002f) return;
    int n = segments_for(radii);
    glm::vec2 in = glm::max(radii - glm::vec2(width), glm::vec2(0));
    m_vertices.clear();
    m_indices.clear();
    for (int i = 0; i < n; ++i) {
        float a = k_tau * float(i) / float(n);
        glm::vec2 d{std::cos(a), std::sin(a)};
        m_vertices.push_back(vertex(m_frame.at(center + radii * d), color));
        m_vertices.push_back(vertex(m_frame.at(center + in * d), color));
    }
    for (int i = 0; i < n; ++i) {
        // Outer points sit at even indices and inner ones at odd, so a + 1 is the inner partner of
        // a.
        int a = 2 * i, b = 2 * ((i + 1) % n);
        m_indices.insert(m_indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    submit(color.a < 0.998f);
}

void Pen::line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    // Too short to have a direction; going on would divide by a length near zero.
    if (len < 1e-5f) return;
    // Half the width, at right angles to the line. The ends are cut square at a and b, with
    // nothing added beyond them.
    glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width / 2);
    polygon({a + n, b + n, b - n, a - n}, color);
}

}  // namespace hs
