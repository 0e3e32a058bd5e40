#pragma once
// The objective card of a story level: each time the card is shown it reads
// the card text of the level being played, so every level says in a line or
// two what it is about. A level without a text of its own keeps what the
// card says in the scene.
#include <string>
#include <vector>

#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class LevelCard : public Script {
public:
    Ref<Text> Card;
    std::vector<std::string> Texts;  // by level number

    void on_enable() override;
    static void describe(ComponentType<LevelCard>& t);
};

}  // namespace hs
