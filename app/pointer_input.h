#pragma once
// Pointers on the screen: the mouse, each finger, and the scenario runner's
// `swipe`, all through the one hit test of the renderer, so what a test
// drags is what a player would. A pointer that lands on a control keeps it
// until it lifts: buttons press and click on a lift over them, sliders and
// scrollbars follow the drag, sticks and swipe pads get the whole path.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>

#include "app/renderer.h"
#include "platform/handle.h"

namespace hs {

class GameHost;
class GameObject;

class PointerRouter {
public:
    using PointerId = std::int64_t;
    explicit PointerRouter(GameHost& host) : m_host(host) {}

    // Points are output pixels of a picture of output_size.
    void down(PointerId id, glm::vec2 point, glm::ivec2 output_size);
    void move(PointerId id, glm::vec2 point, glm::ivec2 output_size);
    void up(PointerId id, glm::vec2 point, glm::ivec2 output_size);
    // Everything held lets go without a click (focus lost, an ad took the screen).
    void let_go();
    bool holding(PointerId id) const { return m_grabs.count(id) != 0; }

private:
    struct Grab {
        PointerTargetKind kind = PointerTargetKind::None;
        Ref<GameObject> object;
    };
    GameHost& m_host;
    std::map<PointerId, Grab> m_grabs;
};

}  // namespace hs
