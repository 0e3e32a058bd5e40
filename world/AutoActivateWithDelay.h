#pragma once
// Shows or hides another object a while after its own first frame.
#include <array>

#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class AutoActivateWithDelay : public Script {
public:
    enum class Type { Activate = 0, DeActivate = 1 };

    Type ActionType = Type::Activate;
    float Delay = 0;  // seconds of game time
    Ref<GameObject> _Object;

    void start() override;
    Routine DoAction();

    static void describe(ComponentType<AutoActivateWithDelay>& t);
};

template <> struct EnumNames<AutoActivateWithDelay::Type> {
    static constexpr std::array names{"Activate", "DeActivate"};
};

}  // namespace hs
