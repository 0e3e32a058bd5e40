/*
 * Steps through a list of items by switching their active state. next and previous go through
 * show, which refuses an index outside the list before refresh applies it; choose records the pick
 * without changing the view.
 */
#include "platform/kits/item_selector.h"

namespace hs {

int SelectorManager::IndexSelected = 0;

void SelectorManager::start() {
    // An empty list also ends up with index 0, and refresh then does nothing.
    if (index < 0 || index >= count()) index = 0;
    refresh();
}

void SelectorManager::refresh() {
    // An empty reference is skipped but keeps its place in the order.
    for (int i = 0; i < count(); ++i)
        if (GameObject* item = items[static_cast<std::size_t>(i)].get()) item->set_active(i == index);
}

void SelectorManager::show(int i) {
    if (i < 0 || i >= count()) return;
    index = i;
    refresh();
}

void SelectorManager::next() {
    if (count() == 0) return;
    // With three items, next from index 2 shows 0 when wrap is set and otherwise stays put.
    if (index + 1 < count()) show(index + 1);
    else if (wrap) show(0);
}

void SelectorManager::previous() {
    if (count() == 0) return;
    if (index > 0) show(index - 1);
    else if (wrap) show(count() - 1);
}

void SelectorManager::choose() { IndexSelected = index; }

void SelectorManager::describe(ComponentType<SelectorManager>& t) {
    t.field("items", &SelectorManager::items)
        .field("index", &SelectorManager::index)
        .field("wrap", &SelectorManager::wrap)
        .static_field("IndexSelected", &IndexSelected)
        .operation("next", &SelectorManager::next)
        .operation("previous", &SelectorManager::previous)
        .operation("show", &SelectorManager::show)
        .operation("choose", &SelectorManager::choose);
}

}  // namespace hs
