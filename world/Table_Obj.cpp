/*
 * Offers three routines that wait, then show the keyboard, show the book or complete the family
 * level.
 */
#include "world/Table_Obj.h"

#include "world/LevelHost.h"
#include "shell/saved_state.h"

namespace hs {

Routine Table_Obj::keyboard_On() {
    co_await wait(1);
    keyboard->set_active(true);
}

Routine Table_Obj::book_On() {
    co_await wait(1);
    book->set_active(true);
}

Routine Table_Obj::Level_Completed() {
    // Cleared before the wait, so code that reads the flag sees play as over while the ending is
    // pending.
    saved::GlobalScripts::GameStarted = false;
    co_await wait(2);
    // Without a family controller this does nothing and the routine just ends.
    call_level_host(LevelMode::Family, "LevelCompleted", [](LevelHost& h) { h.level_completed(); });
}

void Table_Obj::describe(ComponentType<Table_Obj>& t) {
    t.field("keyboard", &Table_Obj::keyboard)
        .field("book", &Table_Obj::book)
        .routine("keyboard_On", &Table_Obj::keyboard_On)
        .routine("book_On", &Table_Obj::book_On)
        .routine("Level_Completed", &Table_Obj::Level_Completed);
}

}  // namespace hs
