#include "platform/physics.h"
namespace hs {
void Physics::step(Engine&, float) {}
void Physics::object_destroyed(GameObject&) {}
}  // namespace hs
