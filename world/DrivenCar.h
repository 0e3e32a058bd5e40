#pragma once
// The family car's script as the level scripts see it when the car drives
// into their zone: its parking bar. The car controller implements it.
#include "platform/object.h"

namespace hs {

class DrivenCar {
public:
    virtual ~DrivenCar() = default;
    // The parking bar's object, or null when the car has none.
    virtual GameObject* parking_bar() const = 0;
};

// The car script on `o`, or null.
inline DrivenCar* driven_car_on(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* car = dynamic_cast<DrivenCar*>(c.get())) return car;
    return nullptr;
}

}  // namespace hs
