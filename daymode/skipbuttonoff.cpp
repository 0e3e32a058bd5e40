/*
 * Hides skipbtn on a "Player"-tagged entry and needs it set: describe marks it required.
 */
#include "daymode/skipbuttonoff.h"

namespace hs {

void skipbuttonoff::on_trigger_enter(GameObject& other) {
    if (other.compare_tag("Player")) skipbtn.require("skipbtn")->set_active(false);
}

void skipbuttonoff::describe(ComponentType<skipbuttonoff>& t) {
    t.field("skipbtn", &skipbuttonoff::skipbtn).required();
}

}  // namespace hs
