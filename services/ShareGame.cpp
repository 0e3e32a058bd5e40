/*
 * Carries a press of the share button through to the platform's share call. awake prepares the
 * message from the store settings, start binds the object's own button to shareImage, and
 * shareImage starts the ShareScreenshot routine, which ends in send_share. isProcessing links
 * these steps: the routine holds it while it runs, and disabling the object releases it.
 */
#include "services/ShareGame.h"

#include <cstdio>

#include "platform/log.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "services/StoreLinks.h"

namespace hs {

Ref<ShareGame> ShareGame::instance;

void send_share(const std::string& text, const std::string& link) {
    device().share_text("", text);
    if (!device().has_share_sheet()) device().open_url(link);
}

void ShareGame::awake() {
    // A later copy leaves the slot alone but still loads its own texts.
    if (!instance) instance = this;
    const StoreLinks links = StoreLinks::Load();
    shareText = links.ShareText();
    gameLink = links.GameLink();
}

void ShareGame::start() {
    if (auto* button = game_object().get_component<Button>())
        button->on_click.push_back({&game_object(), "ShareGame", "shareImage", {}});
}

// Hiding the object stops the routine; the next press must still share.
void ShareGame::on_disable() { isProcessing = false; }

void ShareGame::on_destroy() {
    // Only the holder empties the slot, so destroying a later copy keeps the first one reachable.
    if (instance.get() == this) instance = nullptr;
}

void ShareGame::shareImage() {
    debug_log().info("Coroutine start");
    if (!isProcessing) start_routine("ShareScreenshot");
}

Routine ShareGame::ShareScreenshot() {
    debug_log().info("Coroutine");
    // Set before the wait below, so a press during the wait is turned away by shareImage.
    isProcessing = true;
    co_await end_of_frame();
    // The picture's name in the data folder is logged; no file is written.
    const LocalDateTime now = device().local_now();
    // A name such as 2024-05-16-093005.png takes 21 characters and the terminator, within the 32.
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d.png", now.date.year, now.date.month, now.date.day,
                  now.hour, now.minute, now.second);
    debug_log().info((services().data.path() / stamp).string());
    send_share(shareText + gameLink, StoreLinks::Load().WebLink());
    isProcessing = false;
}

void ShareGame::describe(ComponentType<ShareGame>& t) {
    t.static_field("instance", &ShareGame::instance)
        .field("isProcessing", &ShareGame::isProcessing)
        .field("shareText", &ShareGame::shareText)
        .field("gameLink", &ShareGame::gameLink)
        .operation("shareImage", &ShareGame::shareImage)
        .routine("ShareScreenshot", &ShareGame::ShareScreenshot);
}

}  // namespace hs
