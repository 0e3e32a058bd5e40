#pragma once
// The cut-scene's car: the one chosen in the garage is shown.
#include <vector>

#include "platform/script.h"

namespace hs {

class CutsceneCar : public Script {
public:
    std::vector<Ref<GameObject>> Cars;  // indexed like the selection screen

    void start() override;
    void ActivateMother(int index);  // shows entry index of Cars

    static void describe(ComponentType<CutsceneCar>& t);
};

}  // namespace hs
