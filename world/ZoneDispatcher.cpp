#include "world/ZoneDispatcher.h"

#include "platform/object.h"

namespace hs {

bool zone_entry_counts(const GameObject& zone, const GameObject& body) {
    // The collider that entered may sit on a child of the member's body.
    for (const GameObject* o = &body; o; o = o->parent())
        for (auto& c : o->components())
            if (auto* d = dynamic_cast<const ZoneDispatcher*>(c.get())) return !d->ignored_entry(zone);
    return true;
}

}  // namespace hs
