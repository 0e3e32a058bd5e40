#include "family/family_types.h"

#include "family/Character_Controller.h"
#include "family/Game_Controller.h"
#include "platform/reflect.h"

namespace hs {

void register_family_types() {
    register_component<Game_Controller>("Game_Controller");
    register_component<Character_Controller>("Character_Controller");
}

}  // namespace hs
