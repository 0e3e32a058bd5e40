#pragma once
// Input the game reads: named axes (the move stick "Horizontal"/"Vertical",
// the look axes "Mouse X"/"Mouse Y"), held keys, and the back key. The window
// and the scenario runner write them; scripts read them.
#include <glm/glm.hpp>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class Input {
public:
    static Input& get();
    float axis(std::string_view name) const;
    void set_axis(const std::string& name, float value);
    // The phone's back key (Escape on the desktop), true for the one frame it went down.
    bool back_pressed() const { return m_back; }
    void press_back() { m_back = true; }
    // The desktop's direction keys as they are held, each axis -1, 0 or 1
    // (right and up positive). The move axes keep a diagonal within length 1
    // for walking; a car reads the keys themselves, so throttle and steering
    // held together are both full.
    void set_keys(glm::vec2 held_axes, bool any_held);
    glm::vec2 keys() const { return m_keys; }
    bool keys_held() const { return m_keys_held; }
    // Keys that act once per press ("Horn"), true for the frame they went down.
    void press_key(const std::string& name) { m_pressed.insert(name); }
    bool key_pressed(std::string_view name) const { return m_pressed.find(name) != m_pressed.end(); }
    void end_frame() {
        m_back = false;
        m_pressed.clear();
    }
    void reset() {
        m_axes.clear();
        m_back = false;
        m_keys = {0, 0};
        m_keys_held = false;
        m_pressed.clear();
    }

private:
    std::map<std::string, float, std::less<>> m_axes;
    bool m_back = false;
    glm::vec2 m_keys{0, 0};
    bool m_keys_held = false;
    std::set<std::string, std::less<>> m_pressed;
};

// Marks the body the player controls now. The scenario runner's `enter`
// moves the active one with the highest priority (the car over the walker).
class ControlledBody : public Component {
public:
    int priority = 0;
    static void describe(ComponentType<ControlledBody>& t);
};

// The active controlled body of highest priority, or null.
GameObject* controlled_body();

}  // namespace hs
