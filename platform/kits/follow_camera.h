#pragma once
// The third-person camera: behind the target by `distance`, above it by
// `height`, looking at it. Runs in late_update, after physics and scripts
// have moved the target this frame.
//
// Where it sits: the camera's yaw is the target's heading (when
// follow_heading) plus the orbit yaw; the orbit pitch (degrees, 0 = the rest
// place) swings it on an arc of radius `distance` round the point `height`
// above the target:
//
//     position = focus + (0, height, 0)
//              + y_rotation(yaw) * (0, distance sin pitch, -distance cos pitch)
//
// The look axes orbit it: "Mouse X" right turns the yaw clockwise seen from
// above, "Mouse Y" up tilts the view up (the camera drops on its arc),
// orbit_speed degrees per axis unit per second, pitch kept in
// min_pitch..max_pitch.
//
// A camera rig (`rig`, optional) turns it: while the rig is shown, the rig's
// heading adds to the yaw and the class-level vertical look offset
// `look_offset` (degrees, moved by the rig's script) to the pitch, within
// the same limits.
//
// `smoothing` is a time constant in seconds: the yaw and the followed point
// close about 63% of their gap per `smoothing` seconds; 0 snaps every frame.
// On being shown (scene start, or shown again after hiding) it jumps into
// place on its first frame instead of swinging in from where it was.
#include <glm/glm.hpp>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class FollowCamera : public Component {
public:
    static inline float look_offset = 0;  // the vertical look offset, degrees

    Ref<GameObject> target;
    Ref<GameObject> rig;       // optional: its heading turns the camera while shown
    float distance = 4;        // metres behind
    float height = 2.5f;       // metres above
    float smoothing = 0.15f;   // seconds; 0 = snap
    float orbit_speed = 120;   // degrees per axis unit per second
    float min_pitch = -20;     // degrees
    float max_pitch = 60;      // degrees
    bool follow_heading = true;  // off: only the orbit turns it

    // Straight into place behind the target with the orbit reset (a level start).
    void snap();
    void reset_orbit();
    float orbit_yaw() const { return m_orbit_yaw; }
    float orbit_pitch() const { return m_orbit_pitch; }
    void set_orbit(float yaw_degrees, float pitch_degrees);
    // The place it is heading for this frame, ignoring smoothing.
    glm::vec3 rest_position() const;

    void on_enable() override;
    void late_update() override;
    static void describe(ComponentType<FollowCamera>& t);

private:
    float wanted_yaw() const;
    void place();
    void clamp_pitch();
    float pitch() const;  // the orbit pitch with the look offset, within the limits
    float m_orbit_yaw = 0;
    float m_orbit_pitch = 0;
    float m_yaw = 0;            // smoothed
    glm::vec3 m_focus{0.0f};    // smoothed target point
    bool m_placed = false;
};

}  // namespace hs
