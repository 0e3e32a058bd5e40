#pragma once
#include <string>

#include "platform/script.h"

namespace hs {

// Holds the messaging subscription's event name; no behaviour.
class FirebaseNotifications : public Script {
public:
    std::string SubscriptionEventName;
    static void describe(ComponentType<FirebaseNotifications>& t) {
        t.field("SubscriptionEventName", &FirebaseNotifications::SubscriptionEventName);
    }
};

}  // namespace hs
