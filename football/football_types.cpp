/*
 * Binds the football scene's two script classes to string names, which here match the C++ class
 * names.
 */
#include "football/football_types.h"

#include "football/GamePlay_Football.h"
#include "football/GamePlay_UI_Handler.h"
#include "platform/reflect.h"

namespace hs {

void register_football_types() {
    register_component<GamePlay_Football>("GamePlay_Football");
    register_component<GamePlay_UI_Handler>("GamePlay_UI_Handler");
}

}  // namespace hs
