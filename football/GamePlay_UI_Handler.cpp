/*
 * Defines the one shared reference that awake() points at the latest instance.
 */
#include "football/GamePlay_UI_Handler.h"

namespace hs {

Ref<GamePlay_UI_Handler> GamePlay_UI_Handler::instance;

}  // namespace hs
