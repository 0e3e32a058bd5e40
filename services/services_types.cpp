/*
 * Ties each service script class to the type name it is registered under.
 */
#include "services/services_types.h"

#include "services/AdsManager.h"
#include "services/DemoScript.h"
#include "services/FirebaseNotifications.h"
#include "services/GeneralCodForAdsRelated.h"
#include "services/RateUs_Panel.h"
#include "services/ShareGame.h"
#include "services/adsinter.h"
#include "services/CustomAppUpdate.h"
#include "services/Cross_promotion.h"
#include "services/JsonManager.h"
#include "services/FireBaseHandler.h"

namespace hs {

// The names are plain strings, so renaming a class does not rename its type; a lookup by name, as
// call_script does, depends on the exact spelling. A new script here needs both its header above
// and a line below, with a name that no other type uses.
void register_services_types() {
    register_component<FireBaseHandler>("FireBaseHandler");
    register_component<AdsManager>("AdsManager");
    register_component<CustomAppUpdate>("CustomAppUpdate");
    register_component<Cross_promotion>("Cross_promotion");
    register_component<JsonManager>("JsonManager");
    register_component<RateUs_Panel>("RateUs_Panel");
    register_component<ShareGame>("ShareGame");
    register_component<adsinter>("adsinter");
    register_component<GeneralCodForAdsRelated>("GeneralCodForAdsRelated");
    register_component<FirebaseNotifications>("FirebaseNotifications");
    register_component<DemoScript>("DemoScript");
}

}  // namespace hs
