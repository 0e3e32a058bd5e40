#pragma once
// The cut-scene double of the character chosen on the character screen.
#include <string>
#include <vector>

#include "platform/script.h"

namespace hs {

class DummyCharactor : public Script {
public:
    Ref<GameObject> dummy_Cha;  // carries the double's animation controller
    std::vector<Ref<GameObject>> FatherModel;  // one model per character
    std::vector<std::string> FatherAvator;     // each model's skeleton mapping, same order

    void start() override;

    static void describe(ComponentType<DummyCharactor>& t);
};

}  // namespace hs
