/*
 * Holds the current input state in one shared object that is written from one side and polled from
 * the other, and picks the game object that this input should move.
 */
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace hs {

Input& Input::get() {
    static Input in;
    return in;
}

float Input::axis(std::string_view name) const {
    auto it = m_axes.find(name);
    return it == m_axes.end() ? 0.0f : it->second;
}

void Input::set_axis(const std::string& name, float value) {
    // std::clamp cannot be relied on to bound NaN, and an infinite value becomes 0 here rather
    // than a full 1.
    if (!std::isfinite(value)) value = 0;
    m_axes[name] = std::clamp(value, -1.0f, 1.0f);
}

void Input::set_keys(glm::vec2 held_axes, bool any_held) {
    m_keys = glm::clamp(held_axes, glm::vec2(-1), glm::vec2(1));
    m_keys_held = any_held;
}

void ControlledBody::describe(ComponentType<ControlledBody>& t) { t.field("priority", &ControlledBody::priority); }

GameObject* controlled_body() {
    ControlledBody* best = nullptr;
    // The strict > keeps the first body found when priorities are equal.
    for (ControlledBody* c : engine().find_objects_of_type<ControlledBody>())
        if (c->enabled() && (!best || c->priority > best->priority)) best = c;
    return best ? best->owner() : nullptr;
}

}  // namespace hs
