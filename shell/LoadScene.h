#pragma once
// Scene changes. As a script, a utility that buttons bind to
// (LoadSceneName("MainMenu") on a home button). As a class, the three ways
// every screen changes scene:
//
//   at once          Now("MainMenu"), Now(build index), ReloadActive(): the
//                    caller's frame finishes first and the old scene is gone
//                    on the next frame;
//   held activation  StartHeld + FillHeld each frame: the new scene is loaded
//                    in the background but shown only once a bar has filled
//                    in HeldSeconds, however fast the load was;
//   progress bar     co_await Loading(panel, name, bar): the bar follows the
//                    engine's progress, which stops at 0.9 until activation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class LoadScene : public Script {
public:
    void LoadSceneName(const std::string& sceneName);

    // ---- at once ----
    static void Now(std::string_view sceneName);  // letter case ignored
    static void Now(int buildIndex);
    static void ReloadActive();  // by build index: restart or next level

    // ---- held activation ----
    static constexpr double HeldSeconds = 10;
    // Starts the background load with activation forbidden and empties the
    // bar, so the wait is the bar's whatever the scene's art left in it.
    static std::shared_ptr<SceneLoad> StartHeld(std::string_view sceneName, Image& bar);
    // One frame: adds frameSeconds / HeldSeconds to the bar; once it is full,
    // allows activation. Returns whether the bar is still filling (the
    // caller's IsLoading). A load slower than the bar keeps the full bar.
    static bool FillHeld(Image& bar, SceneLoad& load, double frameSeconds);

    // ---- progress bar ----
    // The engine's progress stops here until the scene is activated.
    static constexpr float LoadedProgress = 0.9f;
    static float BarValue(float progress);  // progress / 0.9, within 0..1
    // Shows the panel, waits 1.5 s of game time, loads the scene with
    // activation allowed and sets the bar every frame until it is done.
    static Routine Loading(Ref<GameObject> loading, std::string sceneName, std::function<void(float)> bar);
    static Routine Loading(Ref<GameObject> loading, std::string sceneName, Ref<Image> bar);
    static Routine Loading(Ref<GameObject> loading, std::string sceneName, Ref<Slider> bar);

    static void describe(ComponentType<LoadScene>& t);
};

}  // namespace hs
