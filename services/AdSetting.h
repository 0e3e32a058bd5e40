#pragma once
// The settings record of the ad and analytics services: ad unit and
// placement identifiers, the analytics prefix, consent and audience flags,
// the banner list and the switch that enables interstitials. The designers
// keep it in assets/settings/AdSetting.json (members by name; any member the
// file leaves out keeps the default below).
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflect.h"
#include "services/AdmobBanner.h"

namespace hs {

enum class Families { Childrens, Mix, None };
template <>
struct EnumNames<Families> {
    static constexpr std::array names{"Childrens", "Mix", "None"};
};

struct AdSetting {
    bool GDPRCompliance = false;                 // consent given to the second network
    Families AppCategory = Families::Childrens;  // its audience metadata
    std::string Eventkey;                        // prefix of every analytics event name
    std::string MessagingTopic;                  // kept, used by nothing
    std::string PushApp_Id = "00000000-0000-4000-8000-000000000000";  // trimmed, used by nothing
    std::string SecondNetworkApp_Id;
    std::string Banner_placement;  // trimmed, used by nothing
    std::string Interstitial_placement;
    std::string Rewarded_placement;
    std::string AdmobApp_Id;  // trimmed, used by nothing
    std::string Appopen_Id;
    std::string Interstitial_Id;
    std::string RewardedAd_Id;
    std::string RewardedInterstitialAd_Id;
    bool CacheAllBanners = true;      // applied to every banner by LoadBanners
    std::vector<AdmobBanner> Banner;  // the game uses entries 0, 1 and 2
    bool AdMobMediation = false;      // log the adapters' states after start-up
    bool Debugging = true;            // the ad manager's diagnostic lines
    bool canShowAds = false;          // interstitials enabled; from "ShowAdsNow" on enable

    // When the record is enabled (loaded): canShowAds from the store.
    void OnEnable();
    // Removes surrounding white space from every identifier.
    void ValidateIDs();
    // Interstitials on from now on, in this run and the next ones.
    void EnableInterstitialNow();
    // Every banner afresh with the cache policy; cached ones are requested.
    void LoadBanners();

    // Reads the record from a JSON file over the defaults. A missing or
    // damaged file, an unknown member or a member of the wrong shape gives an
    // error line naming the file and the member; what could be read is kept.
    // Returns whether the file was read without a fault.
    static bool ReadFile(const std::filesystem::path& file, AdSetting& into);
    // A settings path relative to the assets folder (where the game host
    // keeps scenes/, settings/ and remote_config.json); absolute ones as they are.
    static std::filesystem::path AssetPath(const std::filesystem::path& path);

    static void describe(RecordType<AdSetting>& r);
};

}  // namespace hs
