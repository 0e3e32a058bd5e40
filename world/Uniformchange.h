#pragma once
// A uniform the player picks up to change clothes: the clothes' material is
// shared, so every model that wears it changes at once.
#include <string>
#include <vector>

#include "platform/script.h"

namespace hs {

class Uniformchange : public Script {
public:
    std::string Uniform;    // the texture
    std::string _material;  // the clothes' material: every renderer wearing it
    std::string next_Task;  // the next objective
    std::vector<Ref<GameObject>> Active_obj;

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<Uniformchange>& t);
};

}  // namespace hs
