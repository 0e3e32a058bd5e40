/*
 * Dresses the cut-scene double as the chosen character on the first frame: it shows one model and
 * gives the double's animator the skeleton mapping at the same index. The choice is a static
 * value, so it must be set before this script starts.
 */
#include "world/DummyCharactor.h"

#include <stdexcept>

#include "platform/media.h"
#include "platform/show.h"
#include "shell/saved_state.h"

namespace hs {

void DummyCharactor::start() {
    const int c_no = saved::Character_Selection::c_no;
    const auto i = static_cast<std::size_t>(c_no);
    // Every index the character screen can store has a model and a mapping.
    if (c_no < 0 || i >= FatherModel.size() || i >= FatherAvator.size())
        throw std::runtime_error("character " + std::to_string(c_no) + " has no entry in FatherModel (" +
                                 std::to_string(FatherModel.size()) + ") or FatherAvator (" +
                                 std::to_string(FatherAvator.size()) + ")");
    // Hiding all of them first keeps a model left shown in the scene from standing beside the
    // chosen one.
    hide_all(FatherModel);
    show_if_set(FatherModel[i]);
    auto* a = dummy_Cha->get_component<Animator>();
    if (!a) throw std::runtime_error("dummy_Cha \"" + dummy_Cha->path() + "\" has no Animator");
    a->avatar = FatherAvator[i];
}

void DummyCharactor::describe(ComponentType<DummyCharactor>& t) {
    t.field("dummy_Cha", &DummyCharactor::dummy_Cha)
        .field("FatherModel", &DummyCharactor::FatherModel)
        .field("FatherAvator", &DummyCharactor::FatherAvator);
}

}  // namespace hs
