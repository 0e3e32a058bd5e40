#include "services/script_calls.h"

#include "platform/engine.h"
#include "platform/reflect.h"

namespace hs {

bool call_script(std::string_view type, std::string_view operation, Presence need, const OpArg* arg) {
    Component* c = live_script(type, need);
    if (!c) return false;
    return engine().call_operation(*c, operation, arg);
}

}  // namespace hs
