#pragma once
// The driving HUD's two readouts, each on a Text of the driving panel:
//   SpeedReadout  the car's speed, "36 km/h" (backing up reads positive).
//   RouteArrow    an arrow to the nearest shown route mark (objects tagged
//                 `tag`, "target" by default, which the car clears as it
//                 passes them) as the player sees it on screen, and how far
//                 it is: "↗ 45 m". Empty when no mark is shown.
#include <string>

#include "platform/kits/vehicle.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class SpeedReadout : public Component {
public:
    Ref<VehicleController> car;
    void update() override;
    static void describe(ComponentType<SpeedReadout>& t);
};

class RouteArrow : public Component {
public:
    Ref<GameObject> car;
    std::string tag = "target";
    void update() override;
    static void describe(ComponentType<RouteArrow>& t);
};

// One of eight arrows for a direction on the screen (x right, y up), then
// the distance in whole metres: "↑ 12 m".
std::string route_arrow_text(float screen_x, float screen_y, float metres);

}  // namespace hs
