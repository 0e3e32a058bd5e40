#include "menus/menus_types.h"

#include "menus/MainMenu.h"
#include "menus/ModeSelection.h"
#include "menus/ThirdMode.h"
#include "platform/reflect.h"

namespace hs {

void register_menus_types() {
    register_component<MainMenu>("MainMenu");
    register_component<ModeSelection>("ModeSelection");
    register_component<ThirdMode>("ThirdMode");
}

}  // namespace hs
