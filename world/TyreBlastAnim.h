#pragma once
// The burst tyre: the scene plays while the car stands; the mother opens the
// door of the broken-down car and steps out, and the player has her again,
// eight seconds after the scene was shown.
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class TyreBlastAnim : public Script {
public:
    void on_enable() override;
    Routine PlayerActive();

    static void describe(ComponentType<TyreBlastAnim>& t);
};

}  // namespace hs
