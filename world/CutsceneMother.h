#pragma once
// The cut-scene's mother: the one chosen on the mother screen is shown.
#include <vector>

#include "platform/script.h"

namespace hs {

class CutsceneMother : public Script {
public:
    std::vector<Ref<GameObject>> mothers;  // indexed like the selection screen

    void start() override;
    void ActivateMother(int index);  // shows entry index of mothers

    static void describe(ComponentType<CutsceneMother>& t);
};

}  // namespace hs
