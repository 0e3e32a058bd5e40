#pragma once
// On-screen sticks for phones, and the desktop keys that stand in for them.
//
// TouchStick is a UI component the window feeds with one finger: press()
// where it lands, drag() as it moves, release() when it lifts. Points are
// reference pixels (1280 × 720), y growing downwards as on the screen.
//
//   Stick:   the offset from the press point, divided by `radius` and kept
//            within length 1, goes to horizontal_axis / vertical_axis (up on
//            the screen is +vertical). A radial dead zone: lengths up to
//            dead_zone read 0, and the rest is rescaled so the edge of the
//            dead zone reads 0 and the rim reads 1.
//   LookPad: the finger's movement since the last frame × sensitivity goes
//            to look_x_axis / look_y_axis ("Mouse X", "Mouse Y"; up is +y),
//            written each frame while held, 0 when it does not move.
//
// Release, or the object being hidden or switched off while held, writes 0
// to both axes. A stick that is not held leaves the axes alone, so the
// keyboard and the mouse can drive them on the desktop.
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

enum class StickMode { Stick, LookPad };
template <> struct EnumNames<StickMode> {
    static constexpr std::array names{"Stick", "LookPad"};
};

class TouchStick : public Component {
public:
    StickMode mode = StickMode::Stick;
    std::string horizontal_axis = "Horizontal";
    std::string vertical_axis = "Vertical";
    std::string look_x_axis = "Mouse X";
    std::string look_y_axis = "Mouse Y";
    float radius = 80;        // reference pixels for full deflection
    float dead_zone = 0.1f;   // fraction of the radius
    float sensitivity = 0.1f; // look axis units per reference pixel moved

    // False when the stick takes no input (hidden, switched off, its canvas
    // off) or, for drag and release, when no finger is on it.
    bool press(glm::vec2 screen_point);
    bool drag(glm::vec2 screen_point);
    bool release();

    bool held() const { return m_held; }
    // The stick's value as written to the axes (Stick mode), 0 when not held.
    glm::vec2 value() const { return m_value; }
    // Where to draw the knob relative to the press point, in reference
    // pixels, kept within the radius.
    glm::vec2 knob_offset() const;
    glm::vec2 press_point() const { return m_press; }

    void update() override;
    void on_disable() override;
    static void describe(ComponentType<TouchStick>& t);

private:
    bool accepts_input() const;
    void write(glm::vec2 v) const;
    glm::vec2 stick_value(glm::vec2 offset) const;
    bool m_held = false;
    glm::vec2 m_press{0.0f};
    glm::vec2 m_point{0.0f};
    glm::vec2 m_look_from{0.0f};  // the finger's point at the last frame
    glm::vec2 m_value{0.0f};
};

// WASD and the arrow keys as a move stick. The window maps both W and the up
// arrow to Direction::Up, and so on.
enum class Direction { Up, Down, Left, Right };
enum class KeyState { Released, Held };

class KeyboardStick {
public:
    explicit KeyboardStick(std::string horizontal_axis = "Horizontal", std::string vertical_axis = "Vertical");

    void set_key(Direction direction, KeyState state);
    void release_all();  // the window lost focus and will not see the key ups
    bool any_held() const;
    // Right and up positive, opposite keys cancel, diagonals of length 1.
    glm::vec2 axes() const;
    // Writes the axes while a key is held, and 0 once after the last key
    // goes up; otherwise leaves them to the touch stick.
    void apply(Input& input = Input::get());

private:
    std::string m_horizontal, m_vertical;
    std::array<bool, 4> m_held{};
    bool m_was_held = false;
};

}  // namespace hs
