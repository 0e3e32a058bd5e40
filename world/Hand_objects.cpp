/*
 * Gives access to the player's hand slots through one table of names and member pointers. Both
 * slot() and describe() walk that table, so a slot left out of it can be neither looked up nor
 * registered.
 */
#include "world/Hand_objects.h"

#include <utility>

namespace hs {

Ref<Hand_objects> Hand_objects::ins;

// Each script that starts replaces ins, so the latest one wins; before the first start it is
// empty.
void Hand_objects::start() { ins = this; }

namespace {

using SlotMember = Ref<GameObject> Hand_objects::*;

// In declaration order: the scene file, the scenarios and slot() share it.
constexpr std::pair<const char*, SlotMember> k_slots[] = {
    {"petfood", &Hand_objects::petfood},     {"SoupBowl", &Hand_objects::SoupBowl},
    {"Cookies", &Hand_objects::Cookies},     {"Cake", &Hand_objects::Cake},
    {"SchoolBag", &Hand_objects::SchoolBag}, {"newspaper", &Hand_objects::newspaper},
    {"book", &Hand_objects::book},           {"cane", &Hand_objects::cane},
    {"destbin", &Hand_objects::destbin},     {"destbin2", &Hand_objects::destbin2},
    {"cloth_1", &Hand_objects::cloth_1},     {"cloth_2", &Hand_objects::cloth_2},
    {"cloth_3", &Hand_objects::cloth_3},     {"cloth_4", &Hand_objects::cloth_4},
    {"cloth_5", &Hand_objects::cloth_5},     {"sickBoy", &Hand_objects::sickBoy},
};

}  // namespace

// The pointer leads into this script and must not outlive it. A known slot with no object assigned
// still gives a non-null pointer, to an empty reference.
Ref<GameObject>* Hand_objects::slot(std::string_view name) {
    for (auto& [n, member] : k_slots)
        if (name == n) return &(this->*member);
    return nullptr;
}

void Hand_objects::describe(ComponentType<Hand_objects>& t) {
    t.shared_instance("ins", &Hand_objects::ins);
    for (auto& [n, member] : k_slots) t.field(n, member);
}

}  // namespace hs
