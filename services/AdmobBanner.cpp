/*
 * Drives one banner from request to display through the first ad network, using the flags
 * isRequested, isLoaded and isPresented. RequestBanner starts a load, and its events come back
 * through the manager's banner list to the handlers here. A loaded banner counts as shown, and a
 * cached one is hidden on its first arrival to wait for ShowBanner. Hiding an uncached banner
 * destroys it, so the next show requests a new one. attach must come before a request.
 */
#include "services/AdmobBanner.h"

#include <stdexcept>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/AdsManager.h"

namespace hs {

std::string trimmed_id(const std::string& id) {
    const char* ws = " \t\r\n\f\v";
    const auto b = id.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    // The end is inclusive, hence the + 1: for " ab " the first kept index is 1 and the last 2,
    // giving length 2. Blank input has already returned empty.
    return id.substr(b, id.find_last_not_of(ws) - b + 1);
}

namespace {

// Our positions are listed in the network's order.
static_assert(static_cast<int>(AdmobBanner::Position::Center) == static_cast<int>(hs::BannerPosition::Center));

}  // namespace

// The large type is made with the network's smart size (the screen's width,
// 32 high on a phone held sideways) while adSize keeps the 320 x 100 it was
// asked as; the adaptive one is anchored at the full width.
AdmobBanner::Size AdmobBanner::ViewSize(BannerSize type) {
    switch (type) {
        case BannerSize::BANNER_320X50: return {320, 50};
        case BannerSize::LARGE_BANNER_320X100: return {k_screen_width_dp, 32};
        case BannerSize::MEDIUM_RECTANGLE_300X250: return {300, 250};
        case BannerSize::ADAPTIVE_BANNER: return {k_screen_width_dp, 50};
    }
    // Reached only by a value outside the four cases, which gets the standard size.
    return {320, 50};
}

// The index must be this banner's place in adSetting.Banner: network calls use it as the slot, and
// load events use it to find the banner again.
void AdmobBanner::attach(AdsManager& manager, int index) {
    m_manager = &manager;
    m_index = index;
}

void AdmobBanner::log(const std::string& line) const {
    if (AdsManager* m = m_manager.get(); m && m->DebugLogs) debug_log().info(line);
}

void AdmobBanner::RequestBanner() {
    // One request at a time; DestroyBanner or LoadBanners clears the flag so that another can
    // start.
    if (isRequested) return;
    if (m_index < 0) throw std::logic_error("banner " + bannerName + " is not in the ad manager's banner list");
    isLoaded = false;
    isRequested = true;
    adUnitId = trimmed_id(Banner_ID);
    log("Requesting " + bannerName);
    // Stays requested: an entry without a unit never loads and never retries.
    if (adUnitId.empty()) return;

    BannerOptions view;
    view.unit_id = adUnitId;
    view.position = static_cast<hs::BannerPosition>(BannerPosition);
    const Size view_size = ViewSize(SelectBannerType);
    switch (SelectBannerType) {
        case BannerSize::LARGE_BANNER_320X100: adSize = {320, 100}; break;
        default: adSize = view_size; break;
    }
    view.width = view_size.width;
    view.height = view_size.height;
    // Set before the load starts, because HideBanner, which the loaded handler may call, does
    // nothing without a view.
    bannerView = true;

    Ref<AdsManager> owner = m_manager;
    const int index = m_index;
    // The callback keeps the manager reference and the index, not this: the banner lives in a
    // vector, whose elements can move or go before the event arrives.
    services().ads.first().load_banner(index, view, [owner, index](const AdEvent& e) {
        AdsManager* m = owner.get();
        if (!m || !Engine::current()) return;
        engine().guarded(m, "AdmobBanner", [&] {
            // The list may have become shorter since the request; an event for a missing entry is
            // dropped.
            if (index >= static_cast<int>(m->adSetting.Banner.size())) return;
            AdmobBanner& b = m->adSetting.Banner[index];
            if (e.kind == AdEventKind::BannerLoaded) b.HandleOnAdLoaded();
            else if (e.kind == AdEventKind::BannerFailedToLoad) b.HandleOnAdFailedToLoad(e.message);
        });
    });
}

void AdmobBanner::ShowBanner() {
    if (!isLoaded) {
        // A banner that is not loaded is only requested here, and a request already under way is
        // left alone.
        RequestBanner();
        return;
    }
    if (isPresented) return;
    isPresented = true;
    services().ads.first().show_banner(m_index);
    log("Showing " + bannerName);
}

void AdmobBanner::HideBanner() {
    if (!bannerView) return;
    if (isPresented) {
        isPresented = false;
        services().ads.first().hide_banner(m_index);
        log("Hiding " + bannerName);
    }
    // Runs even when the banner was not on screen, so an uncached view is always released.
    if (!CacheBanner) DestroyBanner();
}

void AdmobBanner::DestroyBanner() {
    if (!bannerView) return;
    // Clearing isRequested lets the next ShowBanner load a fresh view.
    isLoaded = isPresented = isRequested = false;
    services().ads.first().destroy_banner(m_index);
    bannerView = false;
    log("Destroyed " + bannerName);
}

void AdmobBanner::HandleOnAdLoaded() {
    log("HandleAdLoaded event received");
    // A repeated loaded event must not mark a banner as shown after it was hidden.
    if (isLoaded) return;
    isLoaded = isPresented = true;  // the view shows itself when its banner arrives
    if (CacheBanner && hideFirstTime) {
        hideFirstTime = false;
        // Works only because isPresented was set just above; HideBanner would otherwise skip the
        // network's hide call and the view would stay visible.
        HideBanner();
    }
}

void AdmobBanner::HandleOnAdFailedToLoad(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}

void AdmobBanner::HandleOnAdOpened() { log("HandleAdOpened event received"); }
void AdmobBanner::HandleOnAdClosed() { log("HandleAdClosed event received"); }

void AdmobBanner::describe(RecordType<AdmobBanner>& r) {
    // The manager and index are left out, since attach supplies them at run time.
    r.field("bannerName", &AdmobBanner::bannerName)
        .field("Banner_ID", &AdmobBanner::Banner_ID)
        .field("adUnitId", &AdmobBanner::adUnitId)
        .field("SelectBannerType", &AdmobBanner::SelectBannerType)
        .field("BannerPosition", &AdmobBanner::BannerPosition)
        .field("bannerView", &AdmobBanner::bannerView)
        .field("adSize", &AdmobBanner::adSize)
        .field("isLoaded", &AdmobBanner::isLoaded)
        .field("CacheBanner", &AdmobBanner::CacheBanner)
        .field("isPresented", &AdmobBanner::isPresented)
        .field("isRequested", &AdmobBanner::isRequested)
        .field("hideFirstTime", &AdmobBanner::hideFirstTime);
}

}  // namespace hs
