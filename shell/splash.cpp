#include "shell/splash.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/script_lookup.h"
#include "shell/LoadScene.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

// The ad manager lives in services/, which builds on this folder, so it is
// reached by its registered name. Interstitials go on as its settings record
// would do it: the stored switch, then the record's own flag.
void enable_interstitials(Component& ads) {
    const FieldInfo* settings = ads.type().find_field("adSetting");
    if (!settings || !settings->codec->record()) throw std::runtime_error("AdsManager has no adSetting record");
    void* record = settings->locate(&ads);
    const FieldInfo* flag = settings->codec->record()->find("canShowAds");
    if (!flag) throw std::runtime_error("AdSetting has no canShowAds");
    void* value = flag->locate(record);
    const Scalar now = flag->codec->get(value);
    if (const bool* on = std::get_if<bool>(&now); on && *on) return;
    saved::ShowAdsNow.set(1);
    flag->codec->set(value, Scalar{true});
}

}  // namespace

void splash::start() { start_routine("splashoff"); }

Routine splash::splashoff() {
    co_await wait(4);
    if (Component* ads = live_script("AdsManager")) {
        // An ad request never holds up the way to the menu.
        try {
            engine().call_operation(*ads, "ShowAppOpenAd");
            enable_interstitials(*ads);
        } catch (const std::exception& e) {
            debug_log().warning(std::string("splash: ad request failed: ") + e.what());
        }
    }
    co_await wait(1);
    LoadScene::Now("MainMenu");
}

void splash::describe(ComponentType<splash>& t) { t.routine("splashoff", &splash::splashoff); }

}  // namespace hs
