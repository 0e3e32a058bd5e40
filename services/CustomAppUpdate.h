#pragma once
// The update check: reads the newest published version from the remote
// configuration and, when the installed one is older, shows the update
// screen, whose button leads to the app's page on the store's web site.
// Runs once each time the script is created, and only when the device is
// online at that moment; a fetch that completes again shows the screen again.
#include <array>
#include <string>

#include "platform/services/remote_config.h"
#include "platform/script.h"
#include "platform/ui.h"

namespace hs {

class CustomAppUpdate : public Script {
public:
    enum class Platform { None, GooglePlay, AppStore };

    std::string appUpdateVersion;  // first the remote key to read, then the version read from it
    bool IsFlexibleUpdate = false;  // the player may put the update off
    Ref<GameObject> inAppUpdateScreen;
    Ref<GameObject> laterBtn;
    Ref<Text> titleText;
    Ref<Text> ShortDescText;
    Platform AppPlatform = Platform::None;
    std::string AndoidAppVersion = "AndroidUpdateVersion";
    std::string IOSAppVersion = "IOSUpdateVersion";

    void awake() override;
    // The remote configuration's fetch-completed handler.
    void CheckAppUpdate(FetchStatus response);
    // The update button.
    void UpdateNow();

    static void describe(ComponentType<CustomAppUpdate>& t);
};

template <>
struct EnumNames<CustomAppUpdate::Platform> {
    static constexpr std::array names{"None", "GooglePlay", "AppStore"};
};

}  // namespace hs
