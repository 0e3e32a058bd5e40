#pragma once
// The shooting control of the football kit, a screen element placed over the
// ball (on the scene's shooting canvas: with that canvas switched off there
// is no shooting). It kicks the ShotSequence it names.
//
//   Swipe     press on the pad, drag, lift. The line from the press to the
//             lift aims: straight up the screen is straight at the goal's
//             middle, and its angle from upright is the shot's direction. Its
//             length is the power: min_swipe reference pixels or less is a
//             tap and no shot, full_swipe or more is full power. How far the
//             path bows out from that line, as a share of its length, times
//             curve_gain, is the curve: bowing out to the right bends the
//             ball to the right.
//   Keyboard  the aim axis (the arrows' "Horizontal") turns the aim at
//             aim_speed degrees a second within ±max_aim; holding the power
//             axis ("Fire1", the Space bar) charges the power from 0 to 1 in
//             charge_seconds of real time, and letting go kicks, straight.
//
// While aiming the sequence shows its aim marker and aim line (the swipe's
// curve bends the line as it will bend the ball). Points are reference
// pixels (1280 × 720, y growing downwards).
#include <string>
#include <vector>

#include "platform/pointer_control.h"
#include "platform/reflect.h"

namespace hs {

class ShotSequence;

// What a swipe path stands for.
struct Swipe {
    float direction = 0;  // degrees right of straight up the screen
    float power = 0;      // 0..1; 0 from a path shorter than min_swipe
    float curve = 0;      // -1..1
    bool shot = false;    // long enough to kick
};

class ShotPad : public PointerControl {
public:
    Ref<ShotSequence> shots;
    float min_swipe = 40;     // reference pixels
    float full_swipe = 420;
    float curve_gain = 4;     // bow / length → curve
    float max_aim = 40;       // degrees, keyboard
    float aim_speed = 30;     // degrees per second, keyboard
    float charge_seconds = 1.2f;
    std::string aim_axis = "Horizontal";
    std::string power_axis = "Fire1";

    // Read by scenarios and the HUD: the aim and power being set now.
    bool held = false;
    float direction = 0;
    float power = 0;

    // The path's meaning (first point the press, last the lift).
    Swipe read_swipe(const std::vector<glm::vec2>& path) const;

    bool pointer_down(glm::vec2 point) override;
    void pointer_move(glm::vec2 point) override;
    void pointer_up(glm::vec2 point) override;
    void pointer_cancel() override;

    void update() override;
    void on_disable() override;
    static void describe(ComponentType<ShotPad>& t);

private:
    bool can_shoot() const;
    void keyboard();
    std::vector<glm::vec2> m_path;
    bool m_charging = false;
    bool m_keys_aiming = false;
};

}  // namespace hs
