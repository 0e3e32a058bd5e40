#pragma once
// How a world object looks from above: a small description the window draws
// (the game never reads it). Objects without one still show what matters:
//
//   trigger zone (a trigger collider)        faint: translucent fill, outline
//   solid collider                           grey box (or disc)
//   the body the player controls             a disc with an arrow for facing
//   anything else (markers, empty parents)   nothing
//
// Sizes are metres in the ground plane (x across, z along the object's
// forward); a zero size takes the collider's.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

// Marker: a place (a camera spot, a spawn point) that is never drawn.
// None: drawn by nothing, even when it has a collider.
enum class VisualShape { Box, Circle, Marker, None };
template <> struct EnumNames<VisualShape> {
    static constexpr std::array names{"box", "circle", "marker", "none"};
};

class Visual : public Component {
public:
    VisualShape shape = VisualShape::Box;
    glm::vec2 size{0, 0};
    glm::vec4 color{0.7f, 0.7f, 0.7f, 1};
    std::string label;
    std::string sprite;  // a picture under assets/, drawn in place of the shape
    int layer = 0;       // lower layers are drawn first
    bool facing = false; // an arrow for the forward direction (characters, cars)
    static void describe(ComponentType<Visual>& t);
};

enum class LookStyle { Solid, Faint };

// What the window draws for one object, from its Visual or from the rules
// above.
struct WorldLook {
    VisualShape shape = VisualShape::Box;  // Box or Circle
    LookStyle style = LookStyle::Solid;
    glm::vec3 center{0.0f};   // world position of the middle of the shape
    glm::vec2 size{1, 1};     // metres: x across, y along forward (a circle: diameter)
    glm::vec2 forward{0, 1};  // the object's forward in the ground plane (x, z), unit length
    glm::vec4 color{1, 1, 1, 1};
    std::string label;
    std::string sprite;
    int layer = 0;
    bool facing = false;
    bool flip_x = false, flip_y = false;  // a sprite drawn mirrored
};

// Layers the rules give to objects without a Visual: zones under things,
// the player over them.
inline constexpr int k_zone_layer = -10;
inline constexpr int k_solid_layer = 0;
inline constexpr int k_body_layer = 10;

// The look of an object active in the hierarchy, or nullopt when nothing is
// drawn for it.
std::optional<WorldLook> world_look(const GameObject& object);

}  // namespace hs
