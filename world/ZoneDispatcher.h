#pragma once
// A body that answers the zones it walks into with a dispatcher of its own
// (each family member). Such a dispatcher ignores an entry while its
// debounce latch is set; the zone's own trigger scripts ask it about every
// entry and hold off when it ignored one, so both sides see the same entries
// and the zone is still there when the body walks in again.
namespace hs {

class GameObject;

class ZoneDispatcher {
public:
    // True when the dispatcher answers zones of this one's name and let this
    // entry go by.
    virtual bool ignored_entry(const GameObject& zone) const = 0;

protected:
    ~ZoneDispatcher() = default;
};

// Whether a zone's own scripts act on `body` entering `zone`: always, unless
// the body (or the body it belongs to) carries a dispatcher that ignored the
// entry.
bool zone_entry_counts(const GameObject& zone, const GameObject& body);

}  // namespace hs
