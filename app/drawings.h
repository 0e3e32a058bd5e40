#pragma once
// Pictures a top-down view needs that no emoji gives, drawn from shapes
// with a Pen: furniture, the car from above, trees seen from above, route
// arrows, and the floors (planks, tiles, a lawn, asphalt...) laid in world
// metres so that neighbouring floors meet.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

#include "app/pen.h"
#include "platform/visual.h"

namespace hs {

// One of k_drawings in a box of `half` local units about the pen's origin,
// its front towards +y, in `color`. False for a name it does not know.
bool draw_picture(Pen& pen, std::string_view name, glm::vec2 half, glm::vec4 color);

// A pattern over a box (or a disc) `half` metres about the pen's origin,
// local units being metres; only what falls inside [visible_lo,
// visible_hi] (local metres) is laid, so a lawn a hundred metres across
// costs what one screen of it does. `px_per_m` leaves out details too
// small to see; `seed` varies the planks and tufts between objects.
struct PatternArea {
    glm::vec2 half{0.5f, 0.5f};
    bool disc = false;
    glm::vec2 visible_lo{-1e9f}, visible_hi{1e9f};
    float px_per_m = 60;
    std::uint32_t seed = 0;
};
void draw_pattern(Pen& pen, Pattern pattern, const PatternArea& area, glm::vec4 color);

}  // namespace hs
