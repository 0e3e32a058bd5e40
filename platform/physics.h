#pragma once
// The bridge between scene objects and the physics world.
namespace hs {
class Engine;
class GameObject;
class Physics {
public:
    void step(Engine& engine, float dt);
    void object_destroyed(GameObject& object);
};
}  // namespace hs
