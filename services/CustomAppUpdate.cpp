/*
 * Compares the installed app version with one published in the remote configuration and opens the
 * update screen when the published one is newer. The script's creation starts the fetch and picks
 * which remote key to read; the fetch's answer runs CheckAppUpdate, which fills and shows the
 * screen. The button's UpdateNow then closes the screen and opens the store page.
 */
#include "services/CustomAppUpdate.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/AppVersion.h"
#include "services/StoreLinks.h"

namespace hs {

void CustomAppUpdate::awake() {
    if (!device().network_reachable()) return;
    Ref<CustomAppUpdate> self = this;
    // The answer arrives between frames; it runs inside the engine's catch
    // and is dropped once this script is gone.
    services().remote_config.fetch_and_activate([self](FetchStatus status) {
        CustomAppUpdate* u = self.get();
        if (!u || !Engine::current()) return;
        engine().guarded(u, "CheckAppUpdate", [&] { u->CheckAppUpdate(status); });
    });
    // Choosing the key after asking for the fetch is fine only because the answer arrives between
    // frames, so CheckAppUpdate finds it set. With None the key stays empty and the check ends
    // without a comparison.
    switch (AppPlatform) {
        case Platform::GooglePlay: appUpdateVersion = AndoidAppVersion; break;
        case Platform::AppStore: appUpdateVersion = IOSAppVersion; break;
        case Platform::None: appUpdateVersion.clear(); break;
    }
}

// Whatever the fetch's status: a missing key reads as empty, which is no
// version, so no screen.
void CustomAppUpdate::CheckAppUpdate(FetchStatus) {
    const RemoteConfig& rc = services().remote_config;
    appUpdateVersion = appUpdateVersion.empty() ? std::string() : rc.get_string(appUpdateVersion);
    const std::string title = rc.get_string("AppTitle");
    const std::string description = rc.get_string("ShortDesc");
    IsFlexibleUpdate = rc.get_bool("IsFlexibleUpdate");

    const std::string installed_text = StoreLinks::Load().version;
    const auto installed = AppVersion::Parse(installed_text);
    const auto remote = AppVersion::Parse(appUpdateVersion);
    // Both texts must parse before anything is compared; a published "1.3-beta" therefore shows no
    // screen.
    if (!installed || !remote) {
        debug_log().info("Version Result : no comparison (installed \"" + installed_text + "\", published \"" +
                         appUpdateVersion + "\")");
        return;
    }
    // The published version is on the left, so 1 means it is newer: 1.3 against an installed 1.2.5
    // gives 1, while equal versions give 0 and stop below.
    const int result = remote->CompareTo(*installed);
    debug_log().info("Version Result : " + std::to_string(result));
    if (result <= 0) return;

    debug_log().info("Update is Available with version : " + appUpdateVersion);
    if (inAppUpdateScreen) inAppUpdateScreen->set_active(true);
    if (titleText) titleText->text = "Update " + title;
    if (ShortDescText) ShortDescText->text = description;
    if (laterBtn) laterBtn->set_active(IsFlexibleUpdate);
}

void CustomAppUpdate::UpdateNow() {
    // Offline the screen stays open, so the player can press again once connected.
    if (!device().network_reachable()) return;
    if (inAppUpdateScreen) inAppUpdateScreen->set_active(false);
    device().open_url(StoreLinks::Load().WebLink());
}

void CustomAppUpdate::describe(ComponentType<CustomAppUpdate>& t) {
    using U = CustomAppUpdate;
    t.field("appUpdateVersion", &U::appUpdateVersion)
        .field("IsFlexibleUpdate", &U::IsFlexibleUpdate)
        .field("inAppUpdateScreen", &U::inAppUpdateScreen)
        .field("laterBtn", &U::laterBtn)
        .field("titleText", &U::titleText)
        .field("ShortDescText", &U::ShortDescText)
        .field("AppPlatform", &U::AppPlatform)
        .field("AndoidAppVersion", &U::AndoidAppVersion)
        .field("IOSAppVersion", &U::IOSAppVersion)
        .operation("UpdateNow", &U::UpdateNow);
}

}  // namespace hs
