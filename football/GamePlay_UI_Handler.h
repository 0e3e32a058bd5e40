#pragma once
// Sits on the football scene's screen and publishes itself; nothing reads it.
#include "platform/script.h"

namespace hs {

class GamePlay_UI_Handler : public Script {
public:
    static Ref<GamePlay_UI_Handler> instance;
    void awake() override { instance = this; }
    static void describe(ComponentType<GamePlay_UI_Handler>& t) { t.shared_instance("instance", &GamePlay_UI_Handler::instance); }
};

}  // namespace hs
