// The faces behind buttons and panels and the backdrop: every row's shortcut
// (its middle worked out once) gives what each pixel worked out alone does,
// and the faces have the shape they are drawn for.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/face_pixels.h"
#include "app/pen.h"

using namespace hs;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Reads a 32-bit pixel with alpha in the top byte, then red, green and blue, as values from 0 to
// 1: 0xFF408000 gives about (0.25, 0.5, 0, 1). The pitch counts bytes, so the row is found through
// a byte pointer before the cast. Callers must keep x and y inside the surface.
glm::vec4 pixel(const SDL_Surface* s, int x, int y) {
    Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    return glm::vec4(float((p >> 16) & 0xFF), float((p >> 8) & 0xFF), float(p & 0xFF), float(p >> 24)) / 255.0f;
}

const glm::vec4 k_blue{0.25f, 0.55f, 0.9f, 1};

// The size is that of the face alone, without the margin around it.
struct FaceCase {
    const char* what;
    glm::ivec2 size;
    float radius;
    glm::vec4 color;
    FaceStyle style;
};

}  // namespace

TEST(FacePixels, EveryRowAgreesWithItsPixelsWorkedOutAlone) {
    // The sizes and radii strain the row shortcut: a radius of 30 on a face 20 high, a panel only
    // 5 by 3, square corners, and odd widths that have no even split about the middle.
    const FaceCase cases[] = {
        {"a wide button", {320, 110}, 16, k_blue, FaceStyle::Button},
        {"a square button", {76, 76}, 16, {0.95f, 0.6f, 0.2f, 1}, FaceStyle::Button},
        {"a button rounder than it is tall", {40, 20}, 30, k_blue, FaceStyle::Button},
        {"a large panel", {660, 580}, 14, {0.1f, 0.12f, 0.2f, 0.92f}, FaceStyle::Panel},
        {"a tiny panel", {5, 3}, 3, k_blue, FaceStyle::Panel},
        {"a square-cornered panel", {150, 90}, 0, {0.9f, 0.9f, 0.85f, 0.6f}, FaceStyle::Panel},
        {"an odd-sized panel", {201, 77}, 9.5f, k_blue, FaceStyle::Panel},
        {"a backdrop", {1280, 720}, 0, k_blue, FaceStyle::Backdrop},
        {"an odd-sized backdrop", {37, 23}, 0, {0.3f, 0.7f, 0.4f, 1}, FaceStyle::Backdrop},
    };
    const int margin = 10;
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        SurfacePtr s(make_face_surface(c.size, margin, c.radius, c.color, c.style), SDL_FreeSurface);
        ASSERT_NE(s, nullptr) << SDL_GetError();
        // A backdrop gets no margin even though one is passed: 1280 by 720 stays as it is, while
        // the 320 by 110 button becomes 340 by 130.
        const int m = c.style == FaceStyle::Backdrop ? 0 : margin;
        ASSERT_EQ(s->w, c.size.x + 2 * m);
        ASSERT_EQ(s->h, c.size.y + 2 * m);
        // Mismatches are counted and reported once per case, as a failure for each pixel could run
        // to hundreds of thousands of messages.
        int wrong = 0;
        std::string first;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                glm::vec4 got = pixel(s.get(), x, y);
                glm::vec4 alone = face_pixel(c.size, margin, c.radius, c.color, c.style, x, y);
                // Colour means nothing where a pixel is all but clear.
                glm::vec4 diff = glm::abs(got - alone);
                // Below an alpha of 0.02, about 5 steps of 255, only the alpha is compared.
                float worst = alone.a < 0.02f ? diff.a : std::max({diff.r, diff.g, diff.b, diff.a});
                // Stored channels are whole steps of 1/255, so a difference of one step passes and
                // one of two steps counts as wrong.
                if (worst > 1.5f / 255) {
                    if (wrong++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
        EXPECT_EQ(wrong, 0) << "first at " << first;
    }
}

TEST(FacePixels, APanelIsItsColourInsideWithRoundCornersAndAShadowFallingBelow) {
    const int margin = 10, w = 200, h = 100;
    SurfacePtr s(make_face_surface({w, h}, margin, 14, k_blue, FaceStyle::Panel), SDL_FreeSurface);
    ASSERT_NE(s, nullptr);
    glm::vec4 middle = pixel(s.get(), margin + w / 2, margin + h / 2);
    // The expected middle lies halfway between the plain colour and the one lightened by 0.06, as
    // the body shades from top to bottom.
    glm::vec4 body = glm::mix(k_blue, lighten(k_blue, 0.06f), 0.5f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(middle[k], body[k], 2.0f / 255) << "channel " << k;
    EXPECT_EQ(middle.a, 1.0f);
    // The top of the body is lighter than its bottom.
    EXPECT_GT(pixel(s.get(), margin + w / 2, margin + 4).b, pixel(s.get(), margin + w / 2, margin + h - 4).b);
    // A rounded corner leaves the rectangle's own corner nearly clear of the face.
    EXPECT_LT(pixel(s.get(), margin, margin).a, 0.4f);
    // At 14 pixels in, the radius, the corner's curve has met the straight top edge.
    EXPECT_EQ(pixel(s.get(), margin + 14, margin).a, 1.0f) << "the straight edge is solid";
    // The shadow is soft, falls lower than it rises, and fades out within the margin.
    float below = pixel(s.get(), margin + w / 2, margin + h + 4).a, above = pixel(s.get(), margin + w / 2, margin - 4).a;
    EXPECT_GT(below, 0.05f);
    EXPECT_GT(below, above);
    EXPECT_LT(below, 0.55f);
    // The outermost row must be fully clear, or the shadow would end in a visible line at the top
    // of the surface.
    for (int x = 0; x < s->w; ++x) EXPECT_EQ(pixel(s.get(), x, 0).a, 0.0f) << "x " << x;
}

TEST(FacePixels, AButtonIsLitAboveWithADarkerLipBelowAndABackdropIsOpaque) {
    const int margin = 10, w = 240, h = 80;
    SurfacePtr b(make_face_surface({w, h}, margin, 16, k_blue, FaceStyle::Button), SDL_FreeSurface);
    ASSERT_NE(b, nullptr);
    const int x = margin + w / 2;
    // With a margin of 10 and a height of 80 the samples are rows 13, 46 and 88, the last within
    // two pixels of the bottom edge.
    glm::vec4 top = pixel(b.get(), x, margin + 3), mid = pixel(b.get(), x, margin + h / 2 - 4),
              lip = pixel(b.get(), x, margin + h - 2);
    EXPECT_GT(top.r + top.g + top.b, mid.r + mid.g + mid.b);
    // The 0.3 is summed over three channels, so the lip must be darker by more than 0.1 a channel
    // on average.
    EXPECT_GT(mid.r + mid.g + mid.b, lip.r + lip.g + lip.b + 0.3f);
    EXPECT_EQ(mid.a, 1.0f);

    SurfacePtr d(make_face_surface({320, 180}, margin, 0, k_blue, FaceStyle::Backdrop), SDL_FreeSurface);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->w, 320) << "a backdrop takes no margin";
    // Every seventh pixel each way is sampled, and ASSERT stops at the first that is not opaque.
    for (int y = 0; y < d->h; y += 7)
        for (int xx = 0; xx < d->w; xx += 7) ASSERT_EQ(pixel(d.get(), xx, y).a, 1.0f) << xx << ", " << y;
    EXPECT_GT(pixel(d.get(), 3, 2).b, pixel(d.get(), 3, d->h - 3).b) << "lighter at the top";
}
