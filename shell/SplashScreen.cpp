#include "shell/SplashScreen.h"

#include "shell/LoadScene.h"

namespace hs {

void SplashScreen::start() { invoke(&SplashScreen::launch, 5); }

void SplashScreen::launch() {
    // A scene that forgot the picture (the validator reports it) still reaches the menu.
    if (splash) splash->set_active(false);
    LoadScene::Now("MainMenu");
}

void SplashScreen::describe(ComponentType<SplashScreen>& t) {
    t.field("splash", &SplashScreen::splash).required().operation("launch", &SplashScreen::launch);
}

}  // namespace hs
