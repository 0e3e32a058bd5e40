#pragma once
// The plain splash: the picture for five seconds, then the menu.
#include "platform/object.h"
#include "platform/script.h"

namespace hs {

class SplashScreen : public Script {
public:
    Ref<GameObject> splash;  // the splash picture

    void start() override;
    void launch();

    static void describe(ComponentType<SplashScreen>& t);
};

}  // namespace hs
