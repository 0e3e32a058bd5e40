/*
 * Ties each menu script class to the text name under which the type registry knows it, so that
 * data can refer to a script by name.
 */
#include "menus/menus_types.h"

#include "menus/CarSelectionGarage.h"
#include "menus/Character_Selection.h"
#include "menus/ItemRotationScript.h"
#include "menus/LevelManager.h"
#include "menus/LevelSelectionHandler.h"
#include "menus/MainMenu.h"
#include "menus/ModeSelection.h"
#include "menus/MotherSelection.h"
#include "menus/ThirdMode.h"
#include "platform/reflect.h"

namespace hs {

void register_menus_types() {
    // The text is the key, not the C++ class name: renaming a class leaves its key as it was until
    // the text is edited too.
    register_component<MainMenu>("MainMenu");
    register_component<ModeSelection>("ModeSelection");
    register_component<ThirdMode>("ThirdMode");
    register_component<LevelSelectionHandler>("LevelSelectionHandler");
    register_component<LevelManager>("LevelManager");
    register_component<MotherSelection>("MotherSelection");
    register_component<CarSelectionGarage>("CarSelectionGarage");
    register_component<ItemRotationScript>("ItemRotationScript");
    register_component<Character_Selection>("Character_Selection");
}

}  // namespace hs
