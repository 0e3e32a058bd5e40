#pragma once
// Input the game reads: named axes (the move stick "Horizontal"/"Vertical",
// the look axes "Mouse X"/"Mouse Y"), held keys, and the back key. The window
// and the scenario runner write them; scripts read them.
#include <map>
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
    void end_frame() { m_back = false; }
    void reset() { m_axes.clear(); m_back = false; }

private:
    std::map<std::string, float, std::less<>> m_axes;
    bool m_back = false;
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
