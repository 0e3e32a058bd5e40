#pragma once
// The gift wheel's fixed pointer: a trigger that remembers on the spinner
// the last segment that entered it. It measures no angles.
#include <string>

#include "platform/script.h"
#include "rewards/GiftSpinner.h"

namespace hs {

class SpinnerPointer : public Script {
public:
    Ref<GiftSpinner> Spinner;
    std::string TargetTag = "Item";

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<SpinnerPointer>& t);
};

}  // namespace hs
