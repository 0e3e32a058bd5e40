#pragma once
// A character carried along beside the player at a fixed offset.
#include "platform/script.h"

namespace hs {

class NPCFollow : public Script {
public:
    Ref<GameObject> _player;  // whom to follow
    bool IsFollowing = false;  // re-placed every frame only while set
    float x = 0, y = 0, z = 0;  // offset along the scene's axes

    void on_enable() override;
    void late_update() override;

    static void describe(ComponentType<NPCFollow>& t);

private:
    void place();
};

}  // namespace hs
