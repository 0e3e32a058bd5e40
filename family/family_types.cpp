#include "family/family_types.h"

#include "family/Game_Controller.h"
#include "platform/reflect.h"

namespace hs {

void register_family_types() {
    register_component<Game_Controller>("Game_Controller");
}

}  // namespace hs
