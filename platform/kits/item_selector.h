#pragma once
// A carousel of items, one on view at a time: next and previous wrap round,
// and the item last chosen is kept in the class-level IndexSelected, which
// outlives scene loads so the next scene can read which model was picked.
//
// The items are scene objects (models on a turntable, cards); the selector
// shows the one at `index` and hides the rest. `choose()` copies the index on
// view into IndexSelected (the select button of a menu screen).
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"

namespace hs {

class SelectorManager : public Component {
public:
    static int IndexSelected;  // the item last chosen, 0 until one is

    std::vector<Ref<GameObject>> items;
    int index = 0;        // the item on view
    bool wrap = true;     // next from the last goes to the first, and back

    void start() override;
    void next();
    void previous();
    void show(int i);     // puts item i on view (ignored outside the list)
    void choose();        // IndexSelected = index

    int count() const { return static_cast<int>(items.size()); }
    static void describe(ComponentType<SelectorManager>& t);

private:
    void refresh();
};

}  // namespace hs
