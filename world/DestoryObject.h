#pragma once
// Hides whatever enters with the given tag.
#include <string>

#include "platform/script.h"

namespace hs {

class DestoryObject : public Script {
public:
    std::string TagName;

    void on_trigger_enter(GameObject& other) override;

    static void describe(ComponentType<DestoryObject>& t);
};

}  // namespace hs
