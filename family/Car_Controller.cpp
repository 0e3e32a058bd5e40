/*
 * Handles the driving part of a family level: it shows the selected car and turns the trigger
 * zones the car touches into progress. Staying in a "Parking" zone fills a bar; a full bar raises
 * parkedcount and calls parked, which picks the outcome from the level number and that count,
 * often handing control back to the walking player through Game_Controller. isParked blocks
 * further parking, so an outcome that expects another stop has to clear it.
 */
#include "family/Car_Controller.h"

#include <string>

#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/show.h"
#include "shell/saved_state.h"
#include "world/Hand_objects.h"
#include "world/Walk_Handler.h"

namespace hs {

Ref<Car_Controller> Car_Controller::instance;
bool Car_Controller::isParked = false;

namespace {

using saved::GlobalScripts;
using saved::LevelSelectionHandler;
using saved::MainMenu;

// Standing still in a zone for 2 s: a "CarEnter" stop, a full parking bar.
constexpr float k_car_enter_seconds = 2;
constexpr float k_parking_rate = 0.5f;  // of the bar per second
// Steps of 0.02 s add up to 2 only within float rounding.
constexpr float k_epsilon = 1e-4f;

void enable(const Ref<Canvas>& c, bool on) {
    if (Canvas* k = c.get()) k->set_enabled(on);
}

// Markers and zones of the shown level, by name; a missing one is a scene
// fault worth a line, not the end of the drive.
GameObject* named(const char* name) {
    GameObject* o = engine().find(name);
    if (!o) debug_log().warning(std::string("Car_Controller: no object named \"") + name + "\" in the scene");
    return o;
}

// Without the marker the object keeps its position, and named leaves the warning in the log.
void place(GameObject* who, const char* marker) {
    if (!who) return;
    if (GameObject* m = named(marker)) who->copy_placement(*m);
}

void remove_zone(const char* name) {
    if (GameObject* z = named(name)) z->set_active(false);
}

void objective(const std::string& line) {
    if (Character_Controller* cc = Character_Controller::instance.get())
        if (Text* t = cc->NextObjective.get()) t->text = line;
}

void enable_box(const char* name) {
    if (GameObject* o = named(name))
        if (auto* box = o->get_component<BoxCollider>()) box->set_enabled(true);
}

}  // namespace

void Car_Controller::awake() { instance = this; }

void Car_Controller::start() {
    waitngtime = 0;
    parkedcount = 0;
    // The flag is static and outlives the scene; left set by an earlier level, it would keep the
    // parking bar from ever filling in this one.
    isParked = false;
}

void Car_Controller::on_destroy() {
    if (instance.get() == this) instance = nullptr;
}

void Car_Controller::on_enable() {
    // The level music is silent while this component is enabled, and on_disable brings it back.
    // Both test IsMusicOff, so leaving the car cannot start music that the player has turned off.
    if (!MainMenu::IsMusicOff)
        if (Game_Controller* c = Game_Controller::instance.get()) hide_if_set(c->MusicSource);
    CurrentCar = saved::SelectedCar.get();
    ActivateCar(CurrentCar);
}

void Car_Controller::on_disable() {
    if (!MainMenu::IsMusicOff)
        if (Game_Controller* c = Game_Controller::instance.get()) show_if_set(c->MusicSource);
}

void Car_Controller::ActivateCar(int car) {
    BoxCollider* body = get_component<BoxCollider>();
    for (std::size_t i = 0; i < Cars.size(); ++i) {
        // A number that fits no entry, such as -1 or 5 with three cars, disables all of them and
        // raises no error; the body collider is needed only when a car matches.
        if (car >= 0 && i == std::size_t(car)) {
            if (!body) throw std::runtime_error("Car_Controller on " + game_object().path() + ": no BoxCollider for the car body");
            Cars[i].ActivateCar(*body);
        } else {
            Cars[i].DisableOther();
        }
    }
}

GameObject* Car_Controller::fill_object() const {
    Image* fill = ParkingSlider.get();
    return fill ? &fill->game_object() : nullptr;
}

// ---- zones ----------------------------------------------------------------------

void Car_Controller::on_trigger_enter(GameObject& other) {
    if (other.compare_tag("WrongWay")) show_if_set(Direction_Arrow);
    if (other.compare_tag("target")) engine().destroy(&other, 1.0);
    if (other.compare_tag("Parking"))
        if (GameObject* f = fill_object()) f->set_active(true);
}

void Car_Controller::on_trigger_exit(GameObject& other) {
    if (other.compare_tag("Parking")) {
        // Leaving early loses the partial fill, so parking takes one unbroken stay. require comes
        // first because fill_object gives null without a ParkingSlider and its result is used
        // unchecked below.
        ParkingSlider.require()->set_fill_amount(0);
        fill_object()->set_active(false);
    }
    if (other.compare_tag("WrongWay")) hide_if_set(Direction_Arrow);
}

void Car_Controller::on_trigger_stay(GameObject& other) {
    // The timers advance with the physics steps, hence the fixed delta and not the frame's.
    const float dt = float(time_state().fixed_delta_time);
    // waitngtime is cleared in start and not on leaving the zone, so stays add up: 1.5 s and later
    // 0.5 s reach the limit. Past it this test fails, which makes the hand-over happen once.
    if (other.compare_tag("CarEnter") && waitngtime < k_car_enter_seconds - k_epsilon) {
        waitngtime += dt;
        if (waitngtime >= k_car_enter_seconds - k_epsilon) {
            // The walker takes over: the car stops and its controls go.
            Walk_Handler::IsMove = true;
            if (auto* body = get_component<Rigidbody>()) body->set_kinematic(true);
            if (Game_Controller* c = Game_Controller::instance.get()) hide_if_set(c->CarController);
        }
    }
    if (other.compare_tag("Parking") && !isParked) {
        Image& fill = *ParkingSlider.require();
        if (GameObject* frame = fill.game_object().parent()) frame->set_active(true);
        // With steps of 0.02 s each one adds 0.01, so the bar is full after 100 steps, or 2 s.
        fill.set_fill_amount(fill.fill_amount() + dt * k_parking_rate);
        if (fill.fill_amount() >= 1 - k_epsilon) {
            fill.game_object().set_active(false);
            // Must be set before parked runs: outcomes with another stop to come clear it there,
            // and setting it afterwards would undo that and block the next zone.
            isParked = true;
            fill.set_fill_amount(0);
            // Raised before parked, which therefore sees the first parking as 1.
            ++parkedcount;
            parked();
        }
    }
}

// ---- parking outcomes -----------------------------------------------------------

void Car_Controller::park_the_car(Game_Controller& c) {
    if (GameObject* f = fill_object()) f->set_active(false);
    show_if_set(c.UICanvas);
    // The dummy takes over the car's placement before the two are swapped, so the parked car
    // appears to stay where it was left.
    if (GameObject* dummy = c.DummyCar.get()) dummy->copy_placement(game_object());
    hide_if_set(c.Car);
    show_if_set(c.DummyCar);
    hide_if_set(c.CarController);
    Game_Controller::isCarActive = false;
    hide_if_set(c.CarCamera);
}

void Car_Controller::player_back(Game_Controller& c) {
    show_if_set(c.Player);
    show_if_set(c.played_camera());
    enable(c.PlayerCanvas, true);
}

void Car_Controller::leave_the_car_at(Game_Controller& c, const char* marker) {
    park_the_car(c);
    player_back(c);
    place(c.Player.get(), marker);
}

// Stops the car in full view; unlike park_the_car, it neither hides the car nor puts the dummy in
// its place.
void Car_Controller::freeze(Game_Controller& c) {
    if (auto* body = get_component<Rigidbody>()) body->set_kinematic(true);
    hide_if_set(c.CarController);
    Game_Controller::isCarActive = false;
}

void Car_Controller::parked() {
    Game_Controller* gc = Game_Controller::instance.get();
    // The stop has been counted by now, but without a Game_Controller it has no outcome and
    // isParked stays set.
    if (!gc) return;
    Game_Controller& c = *gc;
    const int level = LevelSelectionHandler::Level_No;
    // Matches a level and its nth parking: is(4, 2) is the second stop of level 4.
    auto is = [&](int l, int n) { return level == l && parkedcount == n; };
    if (is(1, 1)) {
        leave_the_car_at(c, "PlayerPos_Park");
        objective("Lets start jogging.");
        // The used zone goes before isParked is cleared; otherwise the same spot could fill the
        // bar again and pass for the second stop.
        remove_zone("ParkingCarPark");
        isParked = false;
    } else if (is(1, 2)) {
        leave_the_car_at(c, "PlayerPos_Home");
        objective("Lets wake up your husband.");
        remove_zone("ParkingCarHome");
    } else if (is(3, 1)) {
        show_if_set(c.UICanvas);
        c.LevelCompleted();
    } else if (is(4, 1)) {
        park_the_car(c);
        // Switched before player_back, which shows whoever c.Player names; the other way round the
        // previous character would appear. The change stays in force after this stop.
        c.Player = c.PlayerMother;
        player_back(c);
        place(c.Player.get(), "PlayerPos_market");
        objective("Please purchase a book for your kid.");
        remove_zone("ParkingCarSuperMart");
        isParked = false;
    } else if (is(4, 2)) {
        show_if_set(c.EmptyPanel);
        Walk_Handler::IsMove = true;
        for (Hand_objects* h : engine().find_objects_of_type<Hand_objects>(true)) show_if_set(h->SchoolBag);
        if (GameObject* cam = c.StartCamera.get()) {
            place(cam, "CamPos4");
            cam->set_active(true);
        }
        show_if_set(c.UICanvas);
        freeze(c);
        show_if_set(c.MusicSource);
        start_routine(&Car_Controller::Level_Completed);
    } else if (is(5, 1)) {
        park_the_car(c);
        Walk_Handler::IsMove = true;
        remove_zone("ParkingCarHome");
        if (GameObject* pos = engine().find("TP_L6_Pos")) {
            if (GameObject* p = c.Player.get()) p->copy_placement(*pos);
            player_back(c);
        }
        isParked = false;
    } else if (is(7, 1)) {
        leave_the_car_at(c, "MotherPos1");
        enable_box("MotherPos1");
        objective("");
        remove_zone("ParkingCar_D1");
        isParked = false;
    } else if (is(7, 2)) {
        // As at the second stop of level 1, isParked is left set afterwards, so no third parking
        // is counted.
        leave_the_car_at(c, "MotherPos2");
        enable_box("MotherPos2");
        remove_zone("ParkingCar_D2");
    }
    // Any other parking has no outcome: the car stays parked for the rest of the level.
}

Routine Car_Controller::Level_Completed() {
    // The two waits put the level's completion 2 s after the stop, with GameStarted cleared
    // halfway.
    co_await wait(1);
    Walk_Handler::IsMove = true;
    GlobalScripts::GameStarted = false;
    co_await wait(1);
    // Looked up afresh rather than kept from before the waits, since the controller may have gone
    // in the meantime.
    if (Game_Controller* c = Game_Controller::instance.get()) c->LevelCompleted();
}

void Car_Controller::describe(ComponentType<Car_Controller>& t) {
    using C = Car_Controller;
    // isParked is registered as a static field because it belongs to the class and not to one car.
    t.shared_instance("instance", &C::instance)
        .static_field("isParked", &C::isParked)
        .field("Cars", &C::Cars)
        .field("CurrentCar", &C::CurrentCar)
        .field("ParkingSlider", &C::ParkingSlider)
        .field("Direction_Arrow", &C::Direction_Arrow)
        .field("parkedcount", &C::parkedcount)
        .field("waitngtime", &C::waitngtime)
        .operation("ActivateCar", &C::ActivateCar)
        .routine("Level_Completed", &C::Level_Completed);
}

}  // namespace hs
