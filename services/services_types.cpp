#include "services/services_types.h"

#include "services/AdsManager.h"
#include "services/FireBaseHandler.h"

namespace hs {

void register_services_types() {
    register_component<FireBaseHandler>("FireBaseHandler");
    register_component<AdsManager>("AdsManager");
}

}  // namespace hs
