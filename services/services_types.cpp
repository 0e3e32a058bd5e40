#include "services/services_types.h"

#include "services/AdsManager.h"
#include "services/CustomAppUpdate.h"
#include "services/FireBaseHandler.h"

namespace hs {

void register_services_types() {
    register_component<FireBaseHandler>("FireBaseHandler");
    register_component<AdsManager>("AdsManager");
    register_component<CustomAppUpdate>("CustomAppUpdate");
}

}  // namespace hs
