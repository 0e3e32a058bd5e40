#pragma once
// The study table: its routines are started by name from the scene.
#include "platform/routine.h"
#include "platform/script.h"

namespace hs {

class Table_Obj : public Script {
public:
    Ref<GameObject> keyboard, book;

    Routine keyboard_On();
    Routine book_On();
    Routine Level_Completed();

    static void describe(ComponentType<Table_Obj>& t);
};

}  // namespace hs
