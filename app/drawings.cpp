/*
 * Draws things seen from above, and ground patterns, as layers of simple shapes on a Pen.
 * draw_picture finds a drawer by name and hands it half the box size and a colour; draw_pattern
 * picks a ground by its enum value and works in metres. Shapes drawn later cover earlier ones, so
 * the order of calls within a drawer matters. Variation comes from hash3 on fixed numbers or the
 * area's seed, never from a running generator, so the same input gives the same drawing each time.
 */
#include "app/drawings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace hs {

namespace {

using V2 = glm::vec2;
using C4 = glm::vec4;

constexpr float k_pi = 3.14159265f;

const C4 k_white{0.97f, 0.97f, 0.96f, 1};
const C4 k_wood{0.62f, 0.43f, 0.27f, 1};
const C4 k_glass{0.17f, 0.22f, 0.30f, 1};
const C4 k_dark{0.13f, 0.13f, 0.15f, 1};

// Scrambles a cell and a seed into 32 bits. Negative cells are fine, as the casts wrap them to
// unsigned. Changing a constant here changes plank tones, specks, books and ripples alike.
std::uint32_t hash3(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u ^ std::uint32_t(x) * 0x85EBCA6Bu ^ std::uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
// Uses the low 16 bits only, both ends included: 0 gives 0 and 65535 gives 1. The high half is
// left over for a second draw, as speckles() does.
float unit(std::uint32_t h) { return float(h & 0xFFFF) / 65535.0f; }  // 0..1

// ---- furniture and things, in a box of `h` about the origin, front +y

void car(Pen& p, V2 h, C4 c) {
    // Half sizes of the body. The mirrors reach 1.02w + 0.09w = 1.11w, which is 0.999 of h.x, so
    // the narrower body is what keeps them inside the box.
    float w = h.x * 0.9f, l = h.y * 0.98f;
    p.rounded({0, 0}, {w, l}, w * 0.5f, shade(c, 0.78f), lighten(c, 0.12f));
    p.rounded({0, -l * 0.02f}, {w * 0.9f, l * 0.94f}, w * 0.45f, shade(c, 0.9f), lighten(c, 0.2f));
    // Windscreen, rear window and the side windows between.
    p.polygon({{-w * 0.82f, l * 0.1f}, {w * 0.82f, l * 0.1f}, {w * 0.68f, l * 0.42f}, {-w * 0.68f, l * 0.42f}},
              k_glass);
    p.polygon({{-w * 0.68f, l * 0.38f}, {w * 0.68f, l * 0.38f}, {w * 0.62f, l * 0.41f}, {-w * 0.62f, l * 0.41f}},
              lighten(k_glass, 0.35f));
    p.polygon({{-w * 0.72f, -l * 0.56f}, {w * 0.72f, -l * 0.56f}, {w * 0.62f, -l * 0.74f}, {-w * 0.62f, -l * 0.74f}},
              k_glass);
    for (float s : {-1.0f, 1.0f}) {
        p.polygon({{s * w * 0.9f, l * 0.06f}, {s * w * 0.78f, l * 0.06f}, {s * w * 0.78f, -l * 0.5f},
                   {s * w * 0.88f, -l * 0.5f}},
                  k_glass);
        p.ellipse({s * w * 1.02f, l * 0.14f}, {w * 0.09f, l * 0.035f}, shade(c, 0.7f));
        p.ellipse({s * w * 0.6f, l * 0.94f}, {w * 0.2f, l * 0.035f}, {1, 0.97f, 0.75f, 1});
        p.rect({s * w * 0.45f, -l * 0.99f}, {s * w * 0.8f, -l * 0.94f}, {0.8f, 0.1f, 0.1f, 1});
    }
    // The roof, a little lighter, with a shine.
    p.rounded({0, -l * 0.07f}, {w * 0.72f, l * 0.17f}, w * 0.2f, shade(c, 0.95f), lighten(c, 0.18f));
    p.rounded({-w * 0.35f, l * 0.55f}, {w * 0.12f, l * 0.22f}, w * 0.1f, {1, 1, 1, 0.18f});
}

void bed(Pen& p, V2 h, C4 c) {
    p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.12f, shade(k_wood, 0.85f), k_wood);
    // The margin is taken from the shorter side and cut from both, so the frame is equally wide
    // all round; scaling h would thicken it along the longer side.
    V2 in = h - V2(std::min(h.x, h.y) * 0.08f);
    p.rounded({0, 0}, in, in.x * 0.1f, {0.9f, 0.9f, 0.92f, 1}, k_white);
    // A bed of half size 0.8 by 1 gets two pillows, one of 0.5 by 1 a single wide one.
    int pillows = h.x > h.y * 0.55f ? 2 : 1;
    for (int i = 0; i < pillows; ++i) {
        // A pair sits at 0.48 with half width 0.42, so each covers 0.06 to 0.90 of the mattress
        // half and a narrow gap stays in the middle.
        float x = pillows == 1 ? 0 : (i == 0 ? -in.x * 0.48f : in.x * 0.48f);
        float pw = pillows == 1 ? in.x * 0.75f : in.x * 0.42f;
        p.rounded({x, in.y * 0.76f}, {pw, in.y * 0.15f}, in.y * 0.08f, {0.86f, 0.87f, 0.9f, 1}, {1, 1, 1, 1});
    }
    // The blanket, turned back at the top.
    p.rounded({0, -in.y * 0.22f}, {in.x, in.y * 0.78f}, in.x * 0.1f, shade(c, 0.85f), c);
    p.rect({-in.x, in.y * 0.42f}, {in.x, in.y * 0.56f}, lighten(c, 0.25f), lighten(c, 0.4f));
    // Three creases, starting at -0.64, -0.28 and 0.08 of in.y and rising slightly to the right.
    for (int k = 1; k < 4; ++k)
        p.line({-in.x * 0.9f, -in.y + in.y * 0.36f * float(k)}, {in.x * 0.9f, -in.y + in.y * 0.36f * float(k) + in.y * 0.04f},
               std::max(1.0f, in.y * 0.012f), with_alpha(shade(c, 0.7f), 0.5f));
}

void table(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.14f;
    p.rounded({0, 0}, h, r, shade(c, 0.75f), shade(c, 0.9f));
    p.rounded({0, 0}, h * 0.92f, r * 0.8f, shade(c, 0.95f), lighten(c, 0.12f));
    // The grain follows the longer side, and a square table counts as lying along x. The tests of
    // this kind in the other drawers settle a tie the same way.
    bool along_x = h.x >= h.y;
    for (int k = -2; k <= 2; ++k) {
        float t = float(k) * 0.3f;
        if (along_x) p.line({-h.x * 0.85f, h.y * t}, {h.x * 0.85f, h.y * (t + 0.05f)}, std::max(1.0f, h.y * 0.02f), with_alpha(shade(c, 0.7f), 0.35f));
        else p.line({h.x * t, -h.y * 0.85f}, {h.x * (t + 0.05f), h.y * 0.85f}, std::max(1.0f, h.x * 0.02f), with_alpha(shade(c, 0.7f), 0.35f));
    }
}

void sofa(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.25f;
    p.rounded({0, 0}, h, r, shade(c, 0.7f), shade(c, 0.8f));
    // The backrest lies at -y, since the front is +y; the cushions come later and cover part of
    // it.
    p.rounded({0, -h.y * 0.62f}, {h.x * 0.98f, h.y * 0.36f}, r, shade(c, 0.72f), shade(c, 0.9f));
    for (float s : {-1.0f, 1.0f}) p.rounded({s * h.x * 0.86f, 0}, {h.x * 0.13f, h.y * 0.96f}, r * 0.6f, shade(c, 0.8f), c);
    // As many cushions as the sofa is times wider than deep, from one to three: 1 by 0.5 gives
    // two. h.y must not be zero.
    int n = std::clamp(int(std::lround(h.x / h.y)), 1, 3);
    // The cushions end at 0.72 of h.x, just inside the arms, whose inner edges are at 0.86 - 0.13
    // = 0.73.
    float span = h.x * 1.44f, cw = span / float(n);
    for (int i = 0; i < n; ++i) {
        float x = -span / 2 + cw * (float(i) + 0.5f);
        p.rounded({x, h.y * 0.2f}, {cw * 0.47f, h.y * 0.62f}, r * 0.6f, c, lighten(c, 0.18f));
    }
}

void cabinet(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.08f;
    p.rounded({0, 0}, h, r, shade(c, 0.72f), shade(c, 0.85f));
    p.rounded({0, 0.04f * h.y}, h * V2(0.94f, 0.86f), r, shade(c, 0.95f), lighten(c, 0.1f));
    float lw = std::max(1.0f, std::min(h.x, h.y) * 0.04f);
    // The gap between the doors crosses the shorter way, so it halves the longer side. shelf()
    // uses this cabinet as its case and covers most of the line with books.
    if (h.x >= h.y) p.line({0, -h.y * 0.8f}, {0, h.y * 0.9f}, lw, shade(c, 0.6f));
    else p.line({-h.x * 0.8f, 0}, {h.x * 0.9f, 0}, lw, shade(c, 0.6f));
}

void counter(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.08f;
    p.rounded({0, 0}, h, r, shade(c, 0.7f), shade(c, 0.8f));
    p.rounded({0, 0}, h * 0.93f, r, lighten(c, 0.15f), lighten(c, 0.3f));
    // Nine flecks within 0.85 of the half size. The seed is fixed, so counters share one pattern,
    // stretched to their box.
    for (int k = 0; k < 9; ++k) {
        V2 at{(unit(hash3(k, 1, 7)) - 0.5f) * 1.7f * h.x, (unit(hash3(k, 2, 7)) - 0.5f) * 1.7f * h.y};
        p.ellipse(at, V2(std::min(h.x, h.y) * 0.05f), with_alpha(shade(c, 0.8f), 0.5f));
    }
}

void stove(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.1f;
    p.rounded({0, 0}, h, r, shade(c, 0.8f), lighten(c, 0.12f));
    p.rounded({0, h.y * 0.08f}, h * V2(0.9f, 0.78f), r, k_dark, shade(k_dark, 1.3f));
    // On a square stove the burners reach from -0.6 to 0.72 of h.y and stay on the dark hob, which
    // spans -0.70 to 0.86. The four knobs lie below it, at -0.88.
    float br = std::min(h.x, h.y) * 0.3f;
    for (float sx : {-0.45f, 0.45f})
        for (float sy : {-0.3f, 0.42f}) {
            p.ellipse({sx * h.x, sy * h.y}, V2(br), {0.25f, 0.25f, 0.27f, 1});
            p.ring({sx * h.x, sy * h.y}, V2(br * 0.75f), std::max(1.0f, br * 0.14f), {0.5f, 0.22f, 0.18f, 1});
        }
    for (int k = 0; k < 4; ++k) p.ellipse({h.x * (-0.6f + 0.4f * float(k)), -h.y * 0.88f}, V2(br * 0.22f), {0.8f, 0.8f, 0.82f, 1});
}

void fridge(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.15f;
    p.rounded({0, 0}, h, r, shade(c, 0.82f), lighten(c, 0.5f));
    p.line({-h.x * 0.9f, -h.y * 0.2f}, {h.x * 0.9f, -h.y * 0.2f}, std::max(1.0f, h.y * 0.04f), shade(c, 0.7f));
    p.rounded({h.x * 0.6f, -h.y * 0.62f}, {h.x * 0.08f, h.y * 0.2f}, h.x * 0.05f, {0.55f, 0.57f, 0.6f, 1});
}

void bathtub(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.45f;
    p.rounded({0, 0}, h, r, shade(c, 0.85f), lighten(c, 0.6f));
    V2 in = h - V2(std::min(h.x, h.y) * 0.18f);
    p.rounded({0, -h.y * 0.04f}, in, r * 0.8f, {0.55f, 0.78f, 0.92f, 1}, {0.75f, 0.9f, 0.98f, 1});
    p.ellipse({-in.x * 0.3f, -in.y * 0.2f}, {in.x * 0.25f, in.y * 0.18f}, {1, 1, 1, 0.35f}, {1, 1, 1, 0});
    p.ellipse({0, h.y * 0.88f}, V2(std::min(h.x, h.y) * 0.12f), {0.7f, 0.72f, 0.76f, 1});
}

void basin(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.25f;
    p.rounded({0, 0}, h, r, shade(c, 0.85f), lighten(c, 0.5f));
    p.ellipse({0, -h.y * 0.08f}, {h.x * 0.55f, h.y * 0.62f}, {0.72f, 0.82f, 0.9f, 1}, {0.92f, 0.95f, 0.98f, 1});
    p.ellipse({0, -h.y * 0.08f}, V2(std::min(h.x, h.y) * 0.08f), {0.5f, 0.55f, 0.6f, 1});
    p.rounded({0, h.y * 0.75f}, {h.x * 0.06f, h.y * 0.2f}, h.x * 0.04f, {0.65f, 0.68f, 0.72f, 1});
}

void washer(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y) * 0.14f;
    p.rounded({0, 0}, h, r, shade(c, 0.8f), lighten(c, 0.5f));
    // On a square box the round door ends at 0.58 of h.y, clear of the control strip that starts
    // at 0.72.
    float d = std::min(h.x, h.y) * 0.68f;
    p.ellipse({0, -h.y * 0.1f}, V2(d), {0.55f, 0.57f, 0.6f, 1});
    p.ellipse({0, -h.y * 0.1f}, V2(d * 0.78f), {0.55f, 0.72f, 0.85f, 1}, {0.2f, 0.3f, 0.42f, 1});
    p.ellipse({-d * 0.25f, -h.y * 0.1f + d * 0.25f}, V2(d * 0.2f), {1, 1, 1, 0.35f}, {1, 1, 1, 0});
    p.rect({-h.x * 0.85f, h.y * 0.72f}, {h.x * 0.85f, h.y * 0.9f}, shade(c, 0.85f));
    p.ellipse({h.x * 0.55f, h.y * 0.81f}, V2(h.y * 0.07f), {0.35f, 0.37f, 0.4f, 1});
}

void desk(Pen& p, V2 h, C4 c) {
    table(p, h, c);
    // Paper and book are sized by the shorter side, so a long desk does not stretch them.
    float s = std::min(h.x, h.y);
    p.polygon({{-s * 0.5f, -s * 0.2f}, {s * 0.1f, -s * 0.35f}, {s * 0.25f, s * 0.35f}, {-s * 0.35f, s * 0.5f}}, k_white);
    p.rounded({h.x * 0.5f, 0}, {s * 0.22f, s * 0.3f}, s * 0.04f, {0.3f, 0.45f, 0.75f, 1});
}

void shelf(Pen& p, V2 h, C4 c) {
    cabinet(p, h, c);
    const C4 books[5] = {{0.8f, 0.25f, 0.2f, 1}, {0.2f, 0.45f, 0.8f, 1}, {0.25f, 0.65f, 0.35f, 1}, {0.95f, 0.75f, 0.2f, 1},
                         {0.55f, 0.3f, 0.65f, 1}};
    bool along_x = h.x >= h.y;
    float len = along_x ? h.x : h.y, depth = along_x ? h.y : h.x;
    float x = -len * 0.9f;
    // Books are laid one after another until the row is full. A book that starts before 0.88 still
    // has at least 0.02 of len before the clip at 0.9, so the last one is never a bare sliver.
    // Each step moves on by at least 0.072 of len, which ends the loop.
    for (int k = 0; x < len * 0.88f; ++k) {
        float bw = len * (0.06f + 0.05f * unit(hash3(k, 3, 11)));
        float bd = depth * (0.55f + 0.3f * unit(hash3(k, 4, 11)));
        float x1 = std::min(x + bw, len * 0.9f);
        C4 col = books[hash3(k, 5, 11) % 5];
        if (along_x) p.rect({x, -bd}, {x1, bd}, shade(col, 0.85f), col);
        else p.rect({-bd, x}, {bd, x1}, shade(col, 0.85f), col);
        x = x1 + len * 0.012f;
    }
}

void bench(Pen& p, V2 h, C4 c) {
    bool along_x = h.x >= h.y;
    int n = 4;
    for (int k = 0; k < n; ++k) {
        // Slat edges as fractions of the half depth, with 0.04 taken off each side: the first
        // covers -0.96 to -0.54 and the next starts at -0.46.
        float t0 = -1 + 2 * float(k) / float(n) + 0.04f, t1 = -1 + 2 * float(k + 1) / float(n) - 0.04f;
        if (along_x) p.rounded({0, h.y * (t0 + t1) / 2}, {h.x, h.y * (t1 - t0) / 2}, h.y * 0.05f, shade(c, 0.85f), lighten(c, 0.1f));
        else p.rounded({h.x * (t0 + t1) / 2, 0}, {h.x * (t1 - t0) / 2, h.y}, h.x * 0.05f, shade(c, 0.85f), lighten(c, 0.1f));
    }
}

// A crown seen from above: lobes round a middle, lit from the top left.
void canopy(Pen& p, V2 h, C4 c, int lobes, float lobe) {
    // The shorter side sets the radius, so a crown stays round in an oblong box.
    float r = std::min(h.x, h.y);
    p.ellipse({0, 0}, V2(r * 0.8f), shade(c, 0.8f), shade(c, 0.6f));
    for (int k = 0; k < lobes; ++k) {
        float a = 2 * k_pi * float(k) / float(lobes) + 0.4f;
        // A lobe's centre distance and radius add up to r, so the lobes touch the crown's edge
        // without passing it. For a tree, 0.58r + 0.42r.
        V2 at = V2(std::cos(a), std::sin(a)) * r * (1 - lobe);
        p.ellipse(at, V2(r * lobe), shade(c, 0.95f), shade(c, 0.68f));
    }
    p.ellipse({-r * 0.12f, r * 0.12f}, V2(r * 0.62f), lighten(c, 0.12f), shade(c, 0.9f));
    p.ellipse({-r * 0.3f, r * 0.3f}, V2(r * 0.28f), lighten(c, 0.28f), with_alpha(lighten(c, 0.1f), 0));
}

void cone(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y);
    p.rounded({0, 0}, V2(r * 0.95f), r * 0.2f, shade(c, 0.6f), shade(c, 0.7f));
    p.ellipse({0, 0}, V2(r * 0.8f), lighten(c, 0.15f), c);
    p.ring({0, 0}, V2(r * 0.55f), r * 0.16f, k_white);
    p.ellipse({0, 0}, V2(r * 0.18f), shade(c, 0.5f));
}

void door(Pen& p, V2 h, C4 c) {
    p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.2f, shade(c, 0.75f), lighten(c, 0.1f));
    bool along_x = h.x >= h.y;
    // The knob is sized by the door's thickness and placed near the positive end of its length.
    V2 knob = along_x ? V2(h.x * 0.8f, 0) : V2(0, h.y * 0.8f);
    p.ellipse(knob, V2(std::min(h.x, h.y) * 0.9f), {0.85f, 0.75f, 0.35f, 1});
}

void arrow(Pen& p, V2 h, C4 c) {
    C4 edge = shade(c, 0.6f);
    p.polygon({{0, h.y}, {h.x, h.y * 0.05f}, {h.x * 0.42f, h.y * 0.05f}, {h.x * 0.42f, -h.y}, {-h.x * 0.42f, -h.y},
               {-h.x * 0.42f, h.y * 0.05f}, {-h.x, h.y * 0.05f}},
              edge);
    // Not convex: head and shaft apart, inside the edge.
    V2 ih = h * 0.8f;
    p.polygon({{0, ih.y + h.y * 0.05f}, {ih.x, h.y * 0.12f}, {-ih.x, h.y * 0.12f}}, lighten(c, 0.15f));
    // The shaft goes up to 0.14 of h.y, a little past the base of the head at 0.12, so no edge
    // colour shows between the two.
    p.rect({-h.x * 0.3f, -ih.y}, {h.x * 0.3f, h.y * 0.14f}, c, lighten(c, 0.1f));
}

void tyre(Pen& p, V2 h, C4 c) {
    p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.35f, c, lighten(c, 0.08f));
    for (int k = -3; k <= 3; ++k)
        p.line({-h.x * 0.8f, h.y * 0.26f * float(k)}, {h.x * 0.8f, h.y * 0.26f * float(k)}, std::max(1.0f, h.y * 0.05f),
               lighten(c, 0.18f));
}

void piano(Pen& p, V2 h, C4 c) {
    p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.1f, shade(c, 0.8f), lighten(c, 0.15f));
    V2 klo{-h.x * 0.92f, h.y * 0.45f}, khi{h.x * 0.92f, h.y * 0.92f};
    p.rect(klo, khi, k_white);
    // Two octaves of seven white keys, parted by 13 lines.
    int keys = 14;
    for (int k = 1; k < keys; ++k) {
        float x = klo.x + (khi.x - klo.x) * float(k) / float(keys);
        p.line({x, klo.y}, {x, khi.y}, 1, {0.6f, 0.6f, 0.62f, 1});
        // Within an octave no black key follows the third or the seventh white one, which gives
        // the usual groups of two and three. They start 35% of the way up the white keys.
        if (k % 7 != 3 && k % 7 != 0) p.rect({x - h.x * 0.03f, klo.y + (khi.y - klo.y) * 0.35f}, {x + h.x * 0.03f, khi.y}, k_dark);
    }
}

void glow(Pen& p, V2 h, C4 c) {
    // Strongest in the middle and clear at the rim. The alpha is raised but capped: 0.5 becomes
    // 0.8, and from 0.625 up it is 1.
    p.ellipse({0, 0}, h, with_alpha(c, std::min(1.0f, c.a * 1.6f)), with_alpha(c, 0));
    p.ring({0, 0}, h * 0.86f, std::min(h.x, h.y) * 0.08f, with_alpha(lighten(c, 0.3f), c.a));
}

// A step of a trail: a chevron pointing on along the way, with a dark rim
// so it reads on light floors and dark roads alike.
void footstep(Pen& p, V2 h, C4 c) {
    // Sized by the smaller of 1.6 h.x and h.y, so the mark may be wider than a narrow box: half
    // size 0.5 by 1 gives s = 0.8 and a half width of 0.64.
    float s = std::min(h.x * 1.6f, h.y);
    // A chevron is not convex, so it is made of two convex halves that meet on the line from tip
    // to notch. The factor k shrinks it about the origin, which leaves the first, larger one
    // showing as a rim around the second.
    auto chevron = [&](float k, C4 col) {
        V2 tip{0, s * 0.55f * k}, l{-s * 0.8f * k, -s * 0.25f * k}, r{s * 0.8f * k, -s * 0.25f * k};
        V2 li{-s * 0.8f * k, -s * 0.75f * k}, ri{s * 0.8f * k, -s * 0.75f * k}, notch{0, s * 0.05f * k};
        p.polygon({tip, r, ri, notch}, col);
        p.polygon({tip, notch, li, l}, col);
    };
    chevron(1.0f, {0.15f, 0.17f, 0.2f, 0.55f});
    chevron(0.72f, with_alpha(c, 1));
}

// A slice of a prize wheel: the ring between two arcs an eighth of a turn
// wide, the outer arc at the front; the box holds it exactly (half width
// R sin a, height R - r cos a), so slices side by side close the ring.
void wedge(Pen& p, V2 h, C4 c) {
    const float a = k_pi / 8;
    const float R = h.x / std::sin(a);
    // Solves the box height 2 h.y = R - r cos a for the inner radius. With h = (0.383, 0.25), R is
    // 1 and r is 0.5 / 0.924 = 0.54. A box too high for a ring would give a negative radius; at 0
    // the slice runs to a point at the wheel's centre.
    const float r = std::max(0.0f, (R - 2 * h.y) / std::cos(a));
    const V2 apex{0, h.y - R};
    // The angle is measured from +y, so t = 0 points to the front and -a and a are the two
    // straight sides.
    auto at = [&](float radius, float t) { return apex + radius * V2(std::sin(t), std::cos(t)); };
    const C4 inner = shade(c, 0.82f), outer = lighten(c, 0.12f);
    const int steps = 12;
    for (int k = 0; k < steps; ++k) {
        float t0 = -a + 2 * a * float(k) / steps, t1 = -a + 2 * a * float(k + 1) / steps;
        // The arcs are drawn as twelve four-cornered pieces of 3.75 degrees each. The colours go
        // with the corners in the same order, inner, outer, outer, inner, so the shading runs
        // outwards.
        const V2 pts[] = {at(r, t0), at(R, t0), at(R, t1), at(r, t1)};
        const C4 cols[] = {inner, outer, outer, inner};
        p.polygon(pts, cols);
    }
    const float lw = std::max(1.0f, h.x * 0.03f);
    const C4 seam = with_alpha(k_white, 0.85f);
    p.line(at(r, -a), at(R, -a), lw, seam);
    p.line(at(r, a), at(R, a), lw, seam);
}

void bay(Pen& p, V2 h, C4 c) {
    float lw = std::max(2.0f, std::min(h.x, h.y) * 0.07f);
    // Lines on three sides only; the front, +y, stays open.
    p.rect({-h.x, -h.y}, {-h.x + lw, h.y}, c);
    p.rect({h.x - lw, -h.y}, {h.x, h.y}, c);
    p.rect({-h.x, -h.y}, {h.x, -h.y + lw}, c);
    // A "P" of two strokes and a bowl.
    float s = std::min(h.x, h.y) * 0.45f;
    C4 ink = with_alpha(c, c.a * 0.85f);
    p.rect({-s * 0.5f, -s}, {-s * 0.2f, s}, ink);
    p.ring({-s * 0.1f, s * 0.45f}, V2(s * 0.55f), s * 0.28f, ink);
}

void goal(Pen& p, V2 h, C4 c) {
    p.rect({-h.x, -h.y}, {h.x, h.y}, with_alpha(c, 0.25f * c.a));
    float lw = std::max(1.0f, std::min(h.x, h.y) * 0.03f);
    // The mesh is h.x / 14 wide but at least 3, so a small goal does not fill up with lines: h.x =
    // 70 gives a step of 5, h.x = 28 gives 3. The lower limit also keeps the step above zero.
    for (float x = -h.x; x <= h.x; x += std::max(3.0f, h.x / 14)) p.line({x, -h.y}, {x, h.y}, lw, with_alpha(k_white, 0.5f));
    for (float y = -h.y; y <= h.y; y += std::max(3.0f, h.y / 5)) p.line({-h.x, y}, {h.x, y}, lw, with_alpha(k_white, 0.5f));
    p.rect({-h.x, -h.y}, {h.x, -h.y + lw * 3}, k_white);
}

void barrier(Pen& p, V2 h, C4 c) {
    bool along_x = h.x >= h.y;
    float len = along_x ? h.x : h.y;
    int n = 8;
    // Stripes a quarter of len wide, beginning with c and ending with white.
    for (int k = 0; k < n; ++k) {
        float t0 = -len + 2 * len * float(k) / float(n), t1 = -len + 2 * len * float(k + 1) / float(n);
        C4 col = k % 2 ? k_white : c;
        if (along_x) p.rect({t0, -h.y}, {t1, h.y}, shade(col, 0.85f), col);
        else p.rect({-h.x, t0}, {h.x, t1}, shade(col, 0.85f), col);
    }
}

void post(Pen& p, V2 h, C4 c) { p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.3f, shade(c, 0.8f), lighten(c, 0.2f)); }

void tv(Pen& p, V2 h, C4 c) {
    p.rounded({0, 0}, h, std::min(h.x, h.y) * 0.2f, c, lighten(c, 0.1f));
    p.rounded({0, h.y * 0.1f}, h * V2(0.92f, 0.6f), std::min(h.x, h.y) * 0.1f, {0.2f, 0.3f, 0.42f, 1}, {0.1f, 0.12f, 0.18f, 1});
}

void clothes_line(Pen& p, V2 h, C4 c) {
    bool along_x = h.x >= h.y;
    // Setting b to -a keeps the line centred, whichever way it runs.
    V2 a = along_x ? V2(-h.x * 0.95f, 0) : V2(0, -h.y * 0.95f), b = -a;
    float s = std::min(h.x, h.y);
    p.line(a, b, std::max(1.0f, s * 0.12f), c);
    for (V2 e : {a, b}) p.ellipse(e, V2(s * 0.6f), {0.45f, 0.45f, 0.48f, 1});
    // Pegs at the sixths between the ends, leaving out both ends, where the posts stand.
    for (int k = 1; k < 6; ++k) p.ellipse(glm::mix(a, b, float(k) / 6), V2(s * 0.25f), {0.95f, 0.4f, 0.3f, 1});
}

void drums(Pen& p, V2 h, C4 c) {
    float r = std::min(h.x, h.y);
    // The drums just clear one another: a small one is 0.89r from the big one, and their radii add
    // up to 0.88r.
    const V2 at[3] = {{0, -r * 0.3f}, {-r * 0.55f, r * 0.4f}, {r * 0.55f, r * 0.4f}};
    const float rad[3] = {0.5f, 0.38f, 0.38f};
    for (int k = 0; k < 3; ++k) {
        p.ellipse(at[k], V2(r * rad[k]), shade(c, 0.8f));
        p.ellipse(at[k], V2(r * rad[k] * 0.85f), {0.96f, 0.95f, 0.9f, 1}, {0.82f, 0.8f, 0.75f, 1});
    }
}

void stick(Pen& p, V2 h, C4 c) {
    bool along_x = h.x >= h.y;
    V2 a = along_x ? V2(-h.x * 0.95f, 0) : V2(0, -h.y * 0.95f), b = -a;
    float s = std::min(h.x, h.y);
    p.line(a, b, s * 1.2f, shade(c, 0.75f));
    // The same line again, thinner and lighter, leaves a dark edge on both sides and makes the
    // stick look round.
    p.line(a, b, s * 0.6f, lighten(c, 0.1f));
    p.ellipse(b, V2(s * 0.6f), shade(c, 0.7f));
}

using Drawer = void (*)(Pen&, V2, C4);
// The names draw_picture accepts; some differ from the function, as "wardrobe" and "line" do. The
// table is built at the first call and kept. std::less<> lets find() take a string_view without
// making a string.
const std::map<std::string, Drawer, std::less<>>& drawers() {
    static const std::map<std::string, Drawer, std::less<>> d = {
        {"car", car},
        {"bed", bed},
        {"table", table},
        {"sofa", sofa},
        {"wardrobe", cabinet},
        {"counter", counter},
        {"stove", stove},
        {"fridge", fridge},
        {"bathtub", bathtub},
        {"basin", basin},
        {"washer", washer},
        {"desk", desk},
        {"shelf", shelf},
        {"bench", bench},
        {"tree", [](Pen& p, V2 h, C4 c) { canopy(p, h, c, 7, 0.42f); }},
        {"bush", [](Pen& p, V2 h, C4 c) { canopy(p, h, c, 5, 0.5f); }},
        {"cone", cone},
        {"door", door},
        {"arrow", arrow},
        {"tyre", tyre},
        {"piano", piano},
        {"glow", glow},
        {"footstep", footstep},
        {"bay", bay},
        {"wedge", wedge},
        {"goal", goal},
        {"barrier", barrier},
        {"post", post},
        {"tv", tv},
        {"line", clothes_line},
        {"drums", drums},
        {"stick", stick},
    };
    return d;
}

// ---- patterns, in metres

struct Span {
    V2 lo, hi;  // the part of the area to lay, local metres
};

// The area is centred on the origin. Patterns cut their work down to this part, but most count
// their rows and cells from the area's own edge, so the pattern stays in place when the view
// moves.
Span visible_span(const PatternArea& a) {
    return {glm::max(-a.half, a.visible_lo), glm::min(a.half, a.visible_hi)};
}

// Rows of planks along the longer side, seams staggered.
void wood(Pen& p, const PatternArea& a, C4 c) {
    Span s = visible_span(a);
    bool along_x = a.half.x >= a.half.y;
    const float plank = 0.22f, length = 1.6f;
    // At least one pixel, or seams would vanish from afar: at 50 px per metre it is 0.02 m, at 200
    // px the 0.012 m takes over.
    float seam = std::max(1.0f / a.px_per_m, 0.012f);
    // axis goes across the planks and run along them; the code below indexes vectors with these,
    // so it serves both directions.
    int axis = along_x ? 1 : 0, run = along_x ? 0 : 1;
    // First and last rows in view: with a half width of 1.1 m and a view from -0.5, 0.6 / 0.22
    // gives row 2.
    int r0 = int(std::floor((s.lo[axis] + a.half[axis]) / plank)), r1 = int(std::ceil((s.hi[axis] + a.half[axis]) / plank));
    for (int r = r0; r < r1; ++r) {
        float y0 = -a.half[axis] + plank * float(r), y1 = std::min(y0 + plank, a.half[axis]);
        // Shifts each row by up to one plank length, so the joints of neighbouring rows do not
        // line up.
        float offset = length * unit(hash3(r, 0, a.seed));
        int k0 = int(std::floor((s.lo[run] + a.half[run] + offset) / length)) - 1;
        int k1 = int(std::ceil((s.hi[run] + a.half[run] + offset) / length));
        for (int k = k0; k <= k1; ++k) {
            float x0 = std::max(-a.half[run], -a.half[run] - offset + length * float(k));
            float x1 = std::min(a.half[run], x0 + length);
            // Drops planks that would start at or beyond the far edge.
            if (x1 <= x0) continue;
            float tone = 0.93f + 0.1f * unit(hash3(r, k, a.seed + 1));
            C4 col = shade(c, tone);
            V2 lo, hi;
            lo[run] = x0 + seam * 0.5f;
            hi[run] = x1 - seam * 0.5f;
            lo[axis] = y0 + seam * 0.5f;
            hi[axis] = y1 - seam * 0.5f;
            // The half seam left free on each side shows the darker ground that draw_pattern lays
            // first.
            p.rect(lo, hi, col);
        }
    }
}

void tiles(Pen& p, const PatternArea& a, C4 c, float size, float grout_k, bool checker) {
    Span s = visible_span(a);
    // At least 1.2 pixels: the 0.5 m tiles have 0.025 m of grout, but 0.03 m at 40 px per metre.
    float grout = std::max(1.2f / a.px_per_m, size * grout_k);
    int i0 = int(std::floor((s.lo.x + a.half.x) / size)), i1 = int(std::ceil((s.hi.x + a.half.x) / size));
    int j0 = int(std::floor((s.lo.y + a.half.y) / size)), j1 = int(std::ceil((s.hi.y + a.half.y) / size));
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j) {
            V2 lo{-a.half.x + size * float(i), -a.half.y + size * float(j)};
            V2 hi = glm::min(lo + V2(size), a.half);
            // The span never begins before the area's edge, so i and j are not negative and the
            // remainder is 0 or 1. Without the checker, the tone varies by tile from 0.97 to 1.02.
            float tone = checker ? ((i + j) % 2 ? 1.04f : 0.97f) : 0.97f + 0.05f * unit(hash3(i, j, a.seed));
            C4 col = glm::min(shade(c, tone), C4(1));
            p.rect(lo + V2(grout / 2), hi - V2(grout / 2), col);
        }
}

void speckles(Pen& p, const PatternArea& a, C4 c, float per_m2, float size_m, float contrast) {
    // Specks too small to see are not worth drawing: those of 0.05 m appear from 24 px per metre.
    if (a.px_per_m * size_m < 1.2f) return;
    Span s = visible_span(a);
    const float cell = 1.0f;
    // Cells are counted from the origin here, so the indices may be negative; hash3 takes them.
    int i0 = int(std::floor(s.lo.x / cell)), i1 = int(std::ceil(s.hi.x / cell));
    int j0 = int(std::floor(s.lo.y / cell)), j1 = int(std::ceil(s.hi.y / cell));
    int n = std::max(1, int(per_m2 * cell * cell));
    for (int i = i0; i < i1; ++i)
        for (int j = j0; j < j1; ++j)
            for (int k = 0; k < n; ++k) {
                // The factor 131 gives neighbouring cells separate numbers as long as a cell has
                // no more than 131 specks.
                std::uint32_t h = hash3(i * 131 + k, j, a.seed + 5);
                // One hash serves both coordinates: x takes the low half, and swapping the halves
                // gives y the high one.
                V2 at{cell * (float(i) + unit(h)), cell * (float(j) + unit(h >> 16 | h << 16))};
                // A speck too near the edge is left out, not cut.
                if (glm::any(glm::greaterThan(glm::abs(at), a.half - V2(size_m)))) continue;
                C4 col = (h >> 7) & 1 ? lighten(c, contrast) : shade(c, 1 - contrast);
                p.rect(at - V2(size_m / 2), at + V2(size_m / 2), col);
            }
}

void grass(Pen& p, const PatternArea& a, C4 c) {
    Span s = visible_span(a);
    const float band = 2.0f;
    bool along_x = a.half.x >= a.half.y;
    int axis = along_x ? 0 : 1;
    int b0 = int(std::floor((s.lo[axis] + a.half[axis]) / band)), b1 = int(std::ceil((s.hi[axis] + a.half[axis]) / band));
    for (int b = b0; b < b1; ++b) {
        V2 lo = s.lo, hi = s.hi;
        // Bands are counted from the area's edge but cut to the visible part, so light and dark do
        // not swap as the view moves.
        lo[axis] = std::max(s.lo[axis], -a.half[axis] + band * float(b));
        hi[axis] = std::min(s.hi[axis], -a.half[axis] + band * float(b + 1));
        C4 col = b % 2 ? lighten(c, 0.05f) : c;
        p.rect(lo, hi, col);
    }
    speckles(p, a, c, 6, 0.06f, 0.1f);
}

void road(Pen& p, const PatternArea& a, C4 c) {
    Span s = visible_span(a);
    p.rect(s.lo, s.hi, c);
    speckles(p, a, c, 5, 0.05f, 0.07f);
    // Kerbs along the long sides.
    bool along_x = a.half.x >= a.half.y;
    // Drawn after the specks so that it covers them. The short ends get no kerb.
    C4 kerb = lighten(c, 0.45f);
    float k = 0.18f;
    if (along_x) {
        p.rect({s.lo.x, a.half.y - k}, {s.hi.x, a.half.y}, kerb);
        p.rect({s.lo.x, -a.half.y}, {s.hi.x, -a.half.y + k}, kerb);
    } else {
        p.rect({a.half.x - k, s.lo.y}, {a.half.x, s.hi.y}, kerb);
        p.rect({-a.half.x, s.lo.y}, {-a.half.x + k, s.hi.y}, kerb);
    }
}

void dashes(Pen& p, const PatternArea& a, C4 c) {
    Span s = visible_span(a);
    bool along_x = a.half.x >= a.half.y;
    int axis = along_x ? 0 : 1;
    const float dash = 1.6f, gap = 1.4f;
    // One dash and its gap take 3 m. An area 10 m long gets dashes at 0, 3, 6 and 9 m, the last
    // cut to 1 m. Only the marks are drawn, with no ground under them.
    int d0 = int(std::floor((s.lo[axis] + a.half[axis]) / (dash + gap))), d1 = int(std::ceil((s.hi[axis] + a.half[axis]) / (dash + gap)));
    for (int d = d0; d < d1; ++d) {
        V2 lo = -a.half, hi = a.half;
        lo[axis] = -a.half[axis] + (dash + gap) * float(d);
        hi[axis] = std::min(a.half[axis], lo[axis] + dash);
        if (hi[axis] > lo[axis]) p.rect(lo, hi, c);
    }
}

void carpet(Pen& p, const PatternArea& a, C4 c) {
    p.rounded({0, 0}, a.half, 0.06f, shade(c, 0.92f), c);
    // The border is 0.18 m, or less on a small carpet: a shorter half of 0.5 m gives 0.1 m.
    float b = std::min(0.18f, std::min(a.half.x, a.half.y) * 0.2f);
    V2 in = a.half - V2(b);
    p.rounded({0, 0}, in, 0.04f, lighten(c, 0.22f));
    p.rounded({0, 0}, in - V2(b * 0.4f), 0.04f, shade(c, 0.95f), lighten(c, 0.05f));
    float d = std::min(in.x, in.y) * 0.6f;
    p.polygon({{0, d}, {d * 0.8f, 0}, {0, -d}, {-d * 0.8f, 0}}, lighten(c, 0.15f));
}

void water(Pen& p, const PatternArea& a, C4 c) {
    if (a.disc) {
        p.ellipse({0, 0}, a.half, shade(c, 0.75f));
        p.ellipse({0, 0}, a.half * 0.94f, lighten(c, 0.25f), c);
    } else {
        p.rounded({0, 0}, a.half, 0.3f, shade(c, 0.75f));
        p.rounded({0, 0}, a.half - V2(0.15f), 0.25f, c, lighten(c, 0.2f));
    }
    for (int k = 0; k < 3; ++k) {
        // Ripple centres stay within half of the half size, and the widest ring adds 0.22. Even on
        // a disc that is at most 0.71 + 0.22 = 0.93 of the way to the rim.
        V2 at = a.half * V2(unit(hash3(k, 1, a.seed)) - 0.5f, unit(hash3(k, 2, a.seed)) - 0.5f);
        p.ring(at, a.half * (0.12f + 0.05f * float(k)), 0.05f, with_alpha(lighten(c, 0.5f), 0.45f));
    }
}

void hedge(Pen& p, const PatternArea& a, C4 c) {
    Span s = visible_span(a);
    p.rounded({0, 0}, a.half, std::min(a.half.x, a.half.y) * 0.8f, shade(c, 0.75f));
    bool along_x = a.half.x >= a.half.y;
    int axis = along_x ? 0 : 1;
    float r = std::min(a.half.x, a.half.y);
    int k0 = int(std::floor((s.lo[axis] + a.half[axis]) / r)), k1 = int(std::ceil((s.hi[axis] + a.half[axis]) / r));
    for (int k = k0; k <= k1; ++k) {
        V2 at{0, 0};
        // Keeps crowns one r away from both ends, so the extra turn of the loop lands on the end
        // crown instead of outside. r is the shorter half, so the lower limit cannot exceed the
        // upper.
        at[axis] = std::clamp(-a.half[axis] + r * (float(k) + 0.5f), -a.half[axis] + r, a.half[axis] - r);
        // Crowns stand r apart with radii of 0.85r to 1.1r, so neighbours overlap into one hedge.
        float jit = 0.85f + 0.25f * unit(hash3(k, 9, a.seed));
        p.ellipse(at, V2(r * jit), lighten(c, 0.12f), shade(c, 0.85f));
    }
}

void roof(Pen& p, const PatternArea& a, C4 c) {
    bool along_x = a.half.x >= a.half.y;
    int axis = along_x ? 1 : 0;  // the ridge runs along the longer side; slopes fall across it
    V2 lo = -a.half, hi = a.half;
    V2 mid_hi = hi, mid_lo = lo;
    // Both halves end at zero across the ridge, so they meet there; the lower one is darker, as if
    // turned from the light.
    mid_hi[axis] = 0;
    mid_lo[axis] = 0;
    p.rect(lo, mid_hi, shade(c, 0.78f), shade(c, 0.9f));
    p.rect(mid_lo, hi, lighten(c, 0.08f), c);
    // Rows of tiles parallel to the ridge.
    float row = 0.45f;
    // Rows are laid from the ridge outwards on both sides at once, so the slopes mirror each
    // other. The first is one row out, as the ridge has its own line.
    for (float t = row; t < a.half[axis]; t += row)
        for (float sgn : {-1.0f, 1.0f}) {
            V2 x0 = lo, x1 = hi;
            x0[axis] = x1[axis] = sgn * t;
            p.line(x0, x1, std::max(1.0f / a.px_per_m, 0.035f), with_alpha(shade(c, 0.6f), 0.5f));
        }
    V2 r0 = lo, r1 = hi;
    r0[axis] = r1[axis] = 0;
    p.line(r0, r1, 0.16f, shade(c, 0.55f));
    // The eaves.
    for (float sgn : {-1.0f, 1.0f}) {
        V2 e0 = lo, e1 = hi;
        // Set in by half the line's 0.12 m, so its outer side falls on the roof's edge.
        e0[axis] = e1[axis] = sgn * (a.half[axis] - 0.06f);
        p.line(e0, e1, 0.12f, shade(c, 0.55f));
    }
    V2 chimney{0, 0};
    // 1 - axis is the direction along the ridge; the chimney stands 45% out in both directions, on
    // the lighter slope.
    chimney[1 - axis] = a.half[1 - axis] * 0.45f;
    chimney[axis] = a.half[axis] * 0.45f;
    p.rect(chimney - V2(0.35f), chimney + V2(0.35f), {0.55f, 0.35f, 0.3f, 1});
    p.rect(chimney - V2(0.2f), chimney + V2(0.2f), {0.2f, 0.18f, 0.18f, 1});
}

}  // namespace

// An unknown name draws nothing and returns false, so the caller can draw something else.
bool draw_picture(Pen& pen, std::string_view name, glm::vec2 half, glm::vec4 color) {
    auto it = drawers().find(name);
    if (it == drawers().end()) return false;
    it->second(pen, half, color);
    return true;
}

// Lays the ground first where a pattern leaves gaps, then the pattern. Only Plain, Grass and Water
// heed area.disc; the others treat the area as a rectangle.
void draw_pattern(Pen& pen, Pattern pattern, const PatternArea& area, glm::vec4 c) {
    switch (pattern) {
        case Pattern::Plain:
            if (area.disc) pen.ellipse({0, 0}, area.half, c);
            else pen.rect(-area.half, area.half, c);
            break;
        case Pattern::Wood:
            pen.rect(glm::max(-area.half, area.visible_lo), glm::min(area.half, area.visible_hi), shade(c, 0.7f));
            wood(pen, area, c);
            break;
        case Pattern::Tiles:
            pen.rect(glm::max(-area.half, area.visible_lo), glm::min(area.half, area.visible_hi), shade(c, 0.8f));
            tiles(pen, area, c, 0.5f, 0.05f, true);
            break;
        case Pattern::Paving:
            pen.rect(glm::max(-area.half, area.visible_lo), glm::min(area.half, area.visible_hi), shade(c, 0.8f));
            tiles(pen, area, c, 0.75f, 0.04f, false);
            break;
        case Pattern::Grass:
            // A round lawn is one shaded ellipse, without bands or specks, since those are cut to
            // a rectangle.
            if (area.disc) pen.ellipse({0, 0}, area.half, lighten(c, 0.05f), c);
            else grass(pen, area, c);
            break;
        case Pattern::Road: road(pen, area, c); break;
        case Pattern::Sand: {
            glm::vec2 lo = glm::max(-area.half, area.visible_lo), hi = glm::min(area.half, area.visible_hi);
            pen.rect(lo, hi, c);
            speckles(pen, area, c, 8, 0.05f, 0.08f);
            break;
        }
        case Pattern::Carpet: carpet(pen, area, c); break;
        case Pattern::Water: water(pen, area, c); break;
        case Pattern::Hedge: hedge(pen, area, c); break;
        case Pattern::Roof: roof(pen, area, c); break;
        case Pattern::Dashes: dashes(pen, area, c); break;
    }
}

}  // namespace hs
