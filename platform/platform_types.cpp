/*
 * Pairs each component class with the text name it is registered under, in one list that pulls in
 * the headers of widgets, media, physics and the kits. Registration happens when the function
 * runs, not through static initialisers, so a class missing from the list stays unregistered by
 * this code however it is included. Nothing is kept here; the result lives behind
 * register_component.
 */
#include "platform/platform_types.h"

#include "platform/input.h"
#include "platform/kits/car_sound.h"
#include "platform/kits/character.h"
#include "platform/kits/drive_hud.h"
#include "platform/kits/follow_camera.h"
#include "platform/kits/football.h"
#include "platform/kits/goalkeeper.h"
#include "platform/kits/item_selector.h"
#include "platform/kits/shot_pad.h"
#include "platform/kits/touch_stick.h"
#include "platform/kits/vehicle.h"
#include "platform/media.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sound_cue.h"
#include "platform/ui.h"
#include "platform/visual.h"

namespace hs {

// To add a component, include its header above and give it a line here. The name is a separate
// string literal, so renaming a class does not change the name it is registered under, and the
// compiler does not notice when the two drift apart. PointerControl has no entry: its pointer
// methods are pure virtual, so it cannot be instantiated itself.
void register_platform_types() {
    register_component<RectTransform>("RectTransform");
    register_component<Canvas>("Canvas");
    register_component<Text>("Text");
    register_component<Image>("Image");
    register_component<Slider>("Slider");
    register_component<Button>("Button");
    register_component<Scrollbar>("Scrollbar");
    register_component<Toggle>("Toggle");
    register_component<CameraView>("CameraView");
    register_component<Animator>("Animator");
    register_component<Animation>("Animation");
    register_component<AudioSource>("AudioSource");
    register_component<Renderer>("Renderer");
    register_component<SpriteRenderer>("SpriteRenderer");
    register_component<Camera>("Camera");
    register_component<Collider>("Collider");
    register_component<BoxCollider>("BoxCollider");
    register_component<CircleCollider>("CircleCollider");
    register_component<Rigidbody>("Rigidbody");
    register_component<HingeJoint>("HingeJoint");
    register_component<ControlledBody>("ControlledBody");
    register_component<CharacterMotor>("CharacterMotor");
    register_component<FollowCamera>("FollowCamera");
    register_component<TouchStick>("TouchStick");
    register_component<WheelCollider>("WheelCollider");
    register_component<VehicleController>("VehicleController");
    register_component<CarSound>("CarSound");
    register_component<SpeedReadout>("SpeedReadout");
    register_component<RouteArrow>("RouteArrow");
    register_component<SoundCue>("SoundCue");
    register_component<SelectorManager>("SelectorManager");
    register_component<GoalFrame>("GoalFrame");
    register_component<Goalkeeper>("Goalkeeper");
    register_component<ShotSequence>("ShotSequence");
    register_component<ShotPad>("ShotPad");
    register_component<Visual>("Visual");
    register_component<CountUp>("CountUp");
}

}  // namespace hs
