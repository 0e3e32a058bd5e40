/*
 * Hands AdsManager::Request a callback that calls ShowInterstitialAd on the manager it receives.
 */
#include "services/adsinter.h"

#include "services/AdsManager.h"

namespace hs {

void adsinter::Showad() {
    AdsManager::Request([](AdsManager& ads) { ads.ShowInterstitialAd(false); });
}

}  // namespace hs
