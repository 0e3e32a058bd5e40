/*
 * Ties each family script class to a text name through register_component, one call per type. The
 * names are plain strings the compiler can't check against the classes, so renaming a class leaves
 * its string unchanged.
 */
#include "family/family_types.h"

#include "family/Car_Controller.h"
#include "family/Character_Controller.h"
#include "family/Conversation_Handler.h"
#include "family/Game_Controller.h"
#include "family/ObjectiveHandler_SG4.h"
#include "platform/reflect.h"

namespace hs {

void register_family_types() {
    register_component<Game_Controller>("Game_Controller");
    register_component<Character_Controller>("Character_Controller");
    register_component<Conversation_Handler>("Conversation_Handler");
    register_component<Car_Controller>("Car_Controller");
    register_component<ObjectiveHandler_SG4>("ObjectiveHandler_SG4");
}

}  // namespace hs
