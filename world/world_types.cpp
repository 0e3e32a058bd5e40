/*
 * Hands the reflection layer one script class after another, each with a text name, from a single
 * function that other code has to call. The level scripts go in through a nested call instead of
 * being listed one by one. The headers supply the classes that the template arguments name, so a
 * new script needs both its include and its own line in the list.
 */
#include "world/world_types.h"

#include "platform/reflect.h"
#include "world/AnimalAI.h"
#include "world/Child_Anim.h"
#include "world/Civilain_Handler.h"
#include "world/CutsceneCar.h"
#include "world/CutsceneMother.h"
#include "world/DummyCharactor.h"
#include "world/NPCFollow.h"
#include "world/DestoryObject.h"
#include "world/Direction_Arroq.h"
#include "world/DisableObject.h"
#include "world/Door_Action.h"
#include "world/FoodItem.h"
#include "world/FootStepHighlight.h"
#include "world/Hand_objects.h"
#include "world/ItemTrigger.h"
#include "world/Items_Handler.h"
#include "world/LevelCard.h"
#include "world/LevelScript.h"
#include "world/Objects_Handler.h"
#include "world/SchoolBagPick.h"
#include "world/Table_Obj.h"
#include "world/Timer.h"
#include "world/Timer1.h"
#include "world/TriggerAction.h"
#include "world/Uniformchange.h"
#include "world/Walk_Handler.h"
#include "world/WaterSplashing.h"
#include "world/TyreBlastAnim.h"
#include "world/WrongWayAlert.h"
#include "world/AutoActivateWithDelay.h"
#include "world/AutoRotate.h"
#include "world/Rotate.h"
#include "world/SpritesImageAnimation.h"
#include "world/AnimationOnStart.h"
#include "world/FillImage.h"
#include "world/PlayerCamRotation.h"

namespace hs {

// The class and the string are separate arguments that the compiler does not compare: renaming a
// class leaves its string as it was, and a mismatched pair still compiles. No flag is kept here,
// so a second call runs the whole list again.
void register_world_types() {
    register_component<Door_Action>("Door_Action");
    register_component<Hand_objects>("Hand_objects");
    register_component<Items_Handler>("Items_Handler");
    register_component<LevelCard>("LevelCard");
    register_component<SchoolBagPick>("SchoolBagPick");
    register_component<Objects_Handler>("Objects_Handler");
    register_component<Uniformchange>("Uniformchange");
    register_component<FoodItem>("FoodItem");
    register_component<TriggerAction>("TriggerAction");
    register_component<ItemTrigger>("ItemTrigger");
    // The string repeats the class's spelling letter for letter; text that refers to the type by
    // its registered name has to use the same letters.
    register_component<DestoryObject>("DestoryObject");
    register_component<DisableObject>("DisableObject");
    register_component<FootStepHighlight>("FootStepHighlight");
    register_component<Direction_Arroq>("Direction_Arroq");
    register_component<Table_Obj>("Table_Obj");
    register_component<Timer>("Timer");
    register_component<Timer1>("Timer1");
    // Whatever this call registers falls between Timer1 and Walk_Handler in the order.
    register_level_scripts();
    register_component<Walk_Handler>("Walk_Handler");
    register_component<NPCFollow>("NPCFollow");
    register_component<Civilain_Handler>("Civilain_Handler");
    register_component<Child_Anim>("Child_Anim");
    register_component<AnimalAI>("AnimalAI");
    register_component<DummyCharactor>("DummyCharactor");
    register_component<CutsceneCar>("CutsceneCar");
    register_component<CutsceneMother>("CutsceneMother");
    register_component<WaterSplashing>("WaterSplashing");
    register_component<TyreBlastAnim>("TyreBlastAnim");
    register_component<WrongWayAlert>("WrongWayAlert");
    register_component<AutoActivateWithDelay>("AutoActivateWithDelay");
    register_component<AutoRotate>("AutoRotate");
    // A type of its own beside AutoRotate, with its own name.
    register_component<Rotate>("Rotate");
    register_component<SpritesImageAnimation>("SpritesImageAnimation");
    register_component<AnimationOnStart>("AnimationOnStart");
    register_component<FillImage>("FillImage");
    register_component<PlayerCamRotation>("PlayerCamRotation");
}

}  // namespace hs
