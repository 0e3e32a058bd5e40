/*
 * Prepares the ad settings for use: reads them from a file, trims identifiers, and keeps the
 * interstitial switch in step with the saved one. LoadBanners then resets each banner and, under
 * the cache policy, requests it at once.
 */
#include "services/AdSetting.h"

#include "platform/log.h"
#include "services/settings_file.h"
#include "shell/saved_state.h"

namespace hs {

// Only a stored 1 enables interstitials; other values leave them off.
void AdSetting::OnEnable() { canShowAds = saved::ShowAdsNow.get() == 1; }

void AdSetting::ValidateIDs() {
    // The list holds pointers, so each member is trimmed in place. Banner units are not among
    // them: RequestBanner trims its own.
    for (std::string* id : {&PushApp_Id, &SecondNetworkApp_Id, &Banner_placement, &Interstitial_placement,
                            &Rewarded_placement, &AdmobApp_Id, &Appopen_Id, &Interstitial_Id, &RewardedAd_Id,
                            &RewardedInterstitialAd_Id})
        *id = trimmed_id(*id);
}

void AdSetting::EnableInterstitialNow() {
    // Both are set because the stored value is read only in OnEnable; canShowAds makes the change
    // count in this run.
    saved::ShowAdsNow.set(1);
    canShowAds = true;
}

void AdSetting::LoadBanners() {
    for (AdmobBanner& b : Banner) {
        // The old view goes first: dropped without being destroyed it would
        // stay on screen with nothing left to hide it.
        if (b.bannerView) b.DestroyBanner();
        b.CacheBanner = CacheAllBanners;
        // Also needed after DestroyBanner, which returns early without a view: a banner requested
        // with an empty unit would otherwise stay marked as requested and RequestBanner would skip
        // it.
        b.isLoaded = b.isPresented = b.isRequested = false;
        b.hideFirstTime = CacheAllBanners;
        // Caching banners must have been attached to the manager first, or RequestBanner throws.
        // Without caching, nothing loads until ShowBanner.
        if (b.CacheBanner) b.RequestBanner();
    }
}

bool AdSetting::ReadFile(const std::filesystem::path& file, AdSetting& into) {
    return read_settings_file(file, into, "ad settings");
}

std::filesystem::path AdSetting::AssetPath(const std::filesystem::path& path) { return settings_path(path); }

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
