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
//
// `sprite` names the picture drawn in place of the shape, in one of three
// forms: a picture file under assets/ ("sprites/flame0.png"), an emoji
// ("🐈", tinted by the colour, white keeps it as drawn), or a picture the
// window draws itself from shapes, "draw:" and its name ("draw:car", in the
// colour given); k_drawings lists them. A `pattern` covers a box or disc
// with a floor (wood, tiles, grass, a road...). An `upright` picture stands
// up from the ground (people, animals): it is drawn unturned over its
// shadow, mirrored to face the way it goes, and bobs as its body moves.
#include <array>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

// Marker: a place (a camera spot, a spawn point) that is never drawn.
// None: drawn by nothing, even when it has a collider.
enum class VisualShape { Box, Circle, Marker, None };
template <> struct EnumNames<VisualShape> {
    static constexpr std::array names{"box", "circle", "marker", "none"};
};

// What covers a box or disc, laid in world metres so that neighbouring
// floors meet: planks, tiles, a lawn, asphalt, slabs, a rug, water, a hedge,
// a roof seen from above, sand, a dashed lane line.
enum class Pattern { Plain, Wood, Tiles, Grass, Road, Paving, Carpet, Water, Hedge, Roof, Sand, Dashes };
template <> struct EnumNames<Pattern> {
    static constexpr std::array names{"plain", "wood", "tiles", "grass", "road", "paving", "carpet",
                                      "water", "hedge", "roof", "sand", "dashes"};
};

// The pictures the window draws from shapes ("draw:NAME").
inline constexpr std::array k_drawings{
    "car", "bed", "table", "sofa", "wardrobe", "counter", "stove", "fridge", "bathtub", "basin",
    "washer", "desk", "shelf", "bench", "tree", "bush", "cone", "door", "arrow", "tyre",
    "piano", "glow", "footstep", "bay", "goal", "barrier", "post", "tv", "line", "drums", "stick", "wedge"};
bool is_drawing_name(std::string_view name);

// How a picture name reads: a file under assets/, an emoji, or a drawing.
enum class PictureKind { File, Emoji, Drawing };
PictureKind picture_kind(std::string_view sprite);

class Visual : public Component {
public:
    VisualShape shape = VisualShape::Box;
    glm::vec2 size{0, 0};
    glm::vec4 color{0.7f, 0.7f, 0.7f, 1};
    std::string label;
    std::string sprite;  // a picture under assets/, drawn in place of the shape
    int layer = 0;       // lower layers are drawn first
    bool facing = false; // an arrow for the forward direction (characters, cars)
    Pattern pattern = Pattern::Plain;
    bool upright = false;  // stands up: people, animals, trees seen from the side
    bool shadow = false;   // a soft shadow on the ground under it
    float swing = 0;       // a door leaf: degrees it turns about its left end once its animator has played
    bool caption = false;  // the label shows over the world (a zone's always does): a wheel's prize
    std::string walk_sprite;  // an upright figure's picture while its body moves (sprite: standing)
    static void describe(ComponentType<Visual>& t);
};

// On a Text that shows a number of coins: when the number grows the window
// counts it up over `seconds` with a burst of `burst` pictures flying off
// it (the text itself changes at once; only what is drawn counts).
class CountUp : public Component {
public:
    float seconds = 0.8f;
    std::string burst = "\U0001FA99";  // a coin
    static void describe(ComponentType<CountUp>& t);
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
    Pattern pattern = Pattern::Plain;
    bool upright = false, shadow = false;
    float swing = 0;     // degrees the leaf has turned (the animator played an opening)
    bool caption = false;  // its label is shown
    float speed = 0;     // metres a second its body moves over the ground (figures bob)
    const GameObject* object = nullptr;
    bool moves = false;  // under a physics body or controlled: may move any frame
};

// Layers the rules give to objects without a Visual: zones under things,
// the player over them.
inline constexpr int k_zone_layer = -10;
inline constexpr int k_solid_layer = 0;
inline constexpr int k_body_layer = 10;
// Layers below this one are the still world (floors, walls, furniture,
// zones), which the window draws once and keeps; from it up, things that
// move (people, pick-ups, the car) are drawn afresh each frame.
inline constexpr int k_first_moving_layer = 0;
// Metres a second above which an upright figure walks (and bobs).
inline constexpr float k_walking_speed = 0.25f;

// The look of an object active in the hierarchy, or nullopt when nothing is
// drawn for it.
std::optional<WorldLook> world_look(const GameObject& object);

}  // namespace hs
