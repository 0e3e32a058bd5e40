#pragma once
// The day-mode button of the mode panel.
#include "platform/script.h"

namespace hs {

class ThirdMode : public Script {
public:
    Ref<GameObject> modepaneloff, GarageScreen;

    void ModeThree();
    void SelectMode();

    static void describe(ComponentType<ThirdMode>& t);
};

}  // namespace hs
