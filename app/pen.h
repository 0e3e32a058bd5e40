#pragma once
// Filled shapes through SDL_RenderGeometry, in a local frame of our own
// choosing (a picture's pixels, a floor's metres): polygons with a colour
// at each point (so gradients cost nothing more), rounded rectangles,
// ellipses with a soft rim, thick lines. Fully opaque shapes skip blending,
// which is far cheaper in SDL's software path.
#include <SDL.h>

#include <glm/glm.hpp>
#include <initializer_list>
#include <span>
#include <vector>

namespace hs {

class Pen {
public:
    // Local point (x, y) lands on origin + x * ax + y * ay (output pixels).
    struct Frame {
        glm::vec2 origin{0, 0}, ax{1, 0}, ay{0, 1};
        glm::vec2 at(glm::vec2 p) const { return origin + p.x * ax + p.y * ay; }
    };

    explicit Pen(SDL_Renderer* renderer) : m_r(renderer) {}

    void set_frame(const Frame& f) { m_frame = f; }
    const Frame& frame() const { return m_frame; }
    SDL_Renderer* renderer() const { return m_r; }

    // A convex polygon, one colour or one colour a point.
    void polygon(std::span<const glm::vec2> pts, glm::vec4 color);
    void polygon(std::initializer_list<glm::vec2> pts, glm::vec4 color) { polygon(std::span(pts.begin(), pts.size()), color); }
    void polygon(std::span<const glm::vec2> pts, std::span<const glm::vec4> colors);
    // An axis-aligned rectangle of the local frame, shaded from `low` at
    // lo.y to `high` at hi.y.
    void rect(glm::vec2 lo, glm::vec2 hi, glm::vec4 low, glm::vec4 high);
    void rect(glm::vec2 lo, glm::vec2 hi, glm::vec4 color) { rect(lo, hi, color, color); }
    // Rounded rectangle about `center`, shaded along y as rect() is.
    void rounded(glm::vec2 center, glm::vec2 half, float radius, glm::vec4 low, glm::vec4 high);
    void rounded(glm::vec2 center, glm::vec2 half, float radius, glm::vec4 color) {
        rounded(center, half, radius, color, color);
    }
    // The same with a rim `blur` wide that fades to nothing: soft shadows
    // and glows.
    void soft_rounded(glm::vec2 center, glm::vec2 half, float radius, float blur, glm::vec4 color);
    // Ellipse shaded from `inner` at the centre to `outer` at the rim.
    void ellipse(glm::vec2 center, glm::vec2 radii, glm::vec4 inner, glm::vec4 outer);
    void ellipse(glm::vec2 center, glm::vec2 radii, glm::vec4 color) { ellipse(center, radii, color, color); }
    // A ring between two radii of one ellipse shape.
    void ring(glm::vec2 center, glm::vec2 radii, float width, glm::vec4 color);
    // A line `width` thick (local units).
    void line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color);

    // Points of a rounded rectangle's outline, clockwise from the top right.
    static std::vector<glm::vec2> rounded_outline(glm::vec2 center, glm::vec2 half, float radius, int steps = 5);

private:
    int segments_for(glm::vec2 radii) const;
    void submit(bool blended);

    SDL_Renderer* m_r;
    Frame m_frame;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<glm::vec2> m_points;
};

// 0..1 colour helpers shared by the painter and the pictures.
inline glm::vec4 with_alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, a}; }
inline glm::vec4 shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline glm::vec4 lighten(glm::vec4 c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
inline float luminance(glm::vec4 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace hs
