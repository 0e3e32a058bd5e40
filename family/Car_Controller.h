#pragma once
// The drivable family car: puts the model chosen in the garage on the car,
// mutes the level music while driving, shows the wrong-way alert, clears
// route markers the car passes, fills the parking bar while the car stands in
// a parking zone and plays each level's outcome of a parking. The driving
// itself is the car kit's (VehicleController); this script only shows and
// hides the car, its camera and its controls, and freezes it.
#include <vector>

#include "family/VehicalSetting.h"
#include "platform/routine.h"
#include "platform/script.h"
#include "world/DrivenCar.h"
#include "platform/ui.h"

namespace hs {

class Game_Controller;

class Car_Controller : public Script, public DrivenCar {
public:
    static Ref<Car_Controller> instance;
    static bool isParked;  // a finished parking blocks further parking until re-armed

    std::vector<VehicalSetting> Cars;  // indexed like the garage
    int CurrentCar = 0;
    Ref<Image> ParkingSlider;  // the bar's fill; its parent is the bar's frame
    Ref<GameObject> Direction_Arrow;  // the wrong-way alert
    int parkedcount = 0;
    float waitngtime = 0;  // seconds spent in "CarEnter" zones

    GameObject* parking_bar() const override { return ParkingSlider ? ParkingSlider->owner() : nullptr; }

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void on_trigger_enter(GameObject& other) override;
    void on_trigger_stay(GameObject& other) override;
    void on_trigger_exit(GameObject& other) override;

    void ActivateCar(int car);
    Routine Level_Completed();

    static void describe(ComponentType<Car_Controller>& t);

private:
    void parked();  // the level's outcome of parking number parkedcount
    void park_the_car(Game_Controller& c);
    void leave_the_car_at(Game_Controller& c, const char* marker);
    void player_back(Game_Controller& c);
    void freeze(Game_Controller& c);
    GameObject* fill_object() const;
};

}  // namespace hs
