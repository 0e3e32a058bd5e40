/*
 * Turns the object by Direct * speed each update: (0, 2, 0) at speed 3 gives 6 degrees.
 */
#include "world/Rotate.h"

namespace hs {

void Rotate::update() { game_object().rotate(Direct * speed); }

void Rotate::describe(ComponentType<Rotate>& t) { t.field("speed", &Rotate::speed).field("Direct", &Rotate::Direct); }

}  // namespace hs
