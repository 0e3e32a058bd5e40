#pragma once
// A seat where one live script offers an interface to the folders below its
// own: the level controller to the household scripts, a screen to the ad
// manager. The script takes the seat when it wakes and leaves it when it is
// destroyed; a later taker replaces an earlier one, as shared instances do.
// The seat keeps a weak handle, so a script destroyed without leaving reads
// as absent, never as a dangling pointer.
//
//   inline Seat<LevelHost> family_seat;
//   void Game_Controller::awake() { family_seat.take(*this); }
//   void Game_Controller::on_destroy() { family_seat.leave(*this); }
//   if (LevelHost* host = family_seat.get()) host->level_completed();
#include <concepts>

#include "platform/object.h"

namespace hs {

template <class I>
class Seat {
public:
    template <class S>
        requires std::derived_from<S, I> && std::derived_from<S, Component>
    void take(S& script) {
        m_holder = static_cast<Component*>(&script);
    }
    // Only the script holding the seat can leave it.
    void leave(const Component& script) {
        if (m_holder.get() == &script) m_holder = nullptr;
    }

    I* get() const {
        Component* c = m_holder.get();
        return c ? dynamic_cast<I*>(c) : nullptr;
    }
    // The script in the seat, for error lines that name it.
    Component* holder() const { return m_holder.get(); }
    explicit operator bool() const { return m_holder.get() != nullptr; }

private:
    Ref<Component> m_holder;
};

}  // namespace hs
