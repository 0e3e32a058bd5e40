#include "services/AdSetting.h"

#include <fstream>
#include <sstream>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shell/saved_state.h"

namespace hs {

namespace {

// Settings hold no object references; nothing to resolve.
class SettingsContext final : public LoadContext {
public:
    using LoadContext::LoadContext;
    void defer_reference(std::function<void(LoadContext&)> fixup) override { m_fixups.push_back(std::move(fixup)); }
    GameObject* resolve_path(std::string_view) override { return nullptr; }
};

}  // namespace

void AdSetting::OnEnable() { canShowAds = saved::ShowAdsNow.get() == 1; }

void AdSetting::ValidateIDs() {
    for (std::string* id : {&PushApp_Id, &SecondNetworkApp_Id, &Banner_placement, &Interstitial_placement,
                            &Rewarded_placement, &AdmobApp_Id, &Appopen_Id, &Interstitial_Id, &RewardedAd_Id,
                            &RewardedInterstitialAd_Id})
        *id = trimmed_id(*id);
}

void AdSetting::EnableInterstitialNow() {
    saved::ShowAdsNow.set(1);
    canShowAds = true;
}

void AdSetting::LoadBanners() {
    for (AdmobBanner& b : Banner) {
        b.CacheBanner = CacheAllBanners;
        b.isLoaded = b.isPresented = b.isRequested = false;
        b.hideFirstTime = CacheAllBanners;
        // The old view is dropped, not destroyed: the network replaces the
        // slot's view at the next request, and answers for the old one drop.
        b.bannerView = false;
        if (b.CacheBanner) b.RequestBanner();
    }
}

bool AdSetting::ReadFile(const std::filesystem::path& file, AdSetting& into) {
    std::ifstream in(file);
    if (!in) {
        debug_log().error(file.string() + ": ad settings file missing or unreadable; ads run with the defaults");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    std::string why;
    if (!parse_json_text(text.str(), j, why)) {
        debug_log().error(file.string() + ": ad settings are not JSON (" + why + "); ads run with the defaults");
        return false;
    }
    SettingsContext ctx(file.string());
    codec_of<AdSetting>().read_json(&into, j, ctx);
    ctx.run_fixups();
    for (const std::string& e : ctx.errors()) debug_log().error(e);
    return ctx.errors().empty();
}

std::filesystem::path AdSetting::AssetPath(const std::filesystem::path& path) {
    if (path.is_absolute()) return path;
    return services().remote_config.path().parent_path() / path;
}

void AdSetting::describe(RecordType<AdSetting>& r) {
    r.field("GDPRCompliance", &AdSetting::GDPRCompliance)
        .field("AppCategory", &AdSetting::AppCategory)
        .field("Eventkey", &AdSetting::Eventkey)
        .field("MessagingTopic", &AdSetting::MessagingTopic)
        .field("PushApp_Id", &AdSetting::PushApp_Id)
        .field("SecondNetworkApp_Id", &AdSetting::SecondNetworkApp_Id)
        .field("Banner_placement", &AdSetting::Banner_placement)
        .field("Interstitial_placement", &AdSetting::Interstitial_placement)
        .field("Rewarded_placement", &AdSetting::Rewarded_placement)
        .field("AdmobApp_Id", &AdSetting::AdmobApp_Id)
        .field("Appopen_Id", &AdSetting::Appopen_Id)
        .field("Interstitial_Id", &AdSetting::Interstitial_Id)
        .field("RewardedAd_Id", &AdSetting::RewardedAd_Id)
        .field("RewardedInterstitialAd_Id", &AdSetting::RewardedInterstitialAd_Id)
        .field("CacheAllBanners", &AdSetting::CacheAllBanners)
        .field("Banner", &AdSetting::Banner)
        .field("AdMobMediation", &AdSetting::AdMobMediation)
        .field("Debugging", &AdSetting::Debugging)
        .field("canShowAds", &AdSetting::canShowAds);
}

}  // namespace hs
