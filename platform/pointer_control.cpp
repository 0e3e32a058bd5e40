/*
 * Gates pointer input on the component's own state and its screen layer.
 */
#include "platform/pointer_control.h"

#include "platform/ui.h"

namespace hs {

bool PointerControl::accepts_input() const { return is_active_and_enabled() && screen_layer_enabled(game_object()); }

}  // namespace hs
