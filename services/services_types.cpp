#include "services/services_types.h"

#include "services/AdsManager.h"
#include "services/CustomAppUpdate.h"
#include "services/Cross_promotion.h"
#include "services/JsonManager.h"
#include "services/FireBaseHandler.h"

namespace hs {

void register_services_types() {
    register_component<FireBaseHandler>("FireBaseHandler");
    register_component<AdsManager>("AdsManager");
    register_component<CustomAppUpdate>("CustomAppUpdate");
    register_component<Cross_promotion>("Cross_promotion");
    register_component<JsonManager>("JsonManager");
}

}  // namespace hs
