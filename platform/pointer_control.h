#pragma once
// A screen control that follows one finger (or the mouse) from the press to
// the lift: a swipe pad. The window and the scenario runner hand it the
// pointer in reference pixels (1280 × 720, y growing downwards), the same
// way for a mouse drag, a touch and a scripted `swipe`.
#include <glm/glm.hpp>

#include "platform/object.h"

namespace hs {

class PointerControl : public Component {
public:
    // False when the control takes no input now (hidden, switched off, its
    // screen layer off, or busy); the pointer then goes to nothing.
    virtual bool pointer_down(glm::vec2 point) = 0;
    virtual void pointer_move(glm::vec2 point) = 0;
    virtual void pointer_up(glm::vec2 point) = 0;
    // The finger went away without a lift of its own (focus lost, an ad).
    virtual void pointer_cancel() = 0;

    // Shown, enabled, and every screen layer above it switched on.
    bool accepts_input() const;
};

}  // namespace hs
