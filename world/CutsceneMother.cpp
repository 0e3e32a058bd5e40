/*
 * Shows the mother whose index was saved, once, on the first frame. ActivateMother() can also be
 * called by name as an operation, and it throws on a negative index or one past the end.
 */
#include "world/CutsceneMother.h"

#include <stdexcept>
#include <string>

#include "shell/saved_state.h"

namespace hs {

void CutsceneMother::start() { ActivateMother(saved::SelectedMother.get()); }

void CutsceneMother::ActivateMother(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mothers.size())
        throw std::runtime_error("mothers has no entry " + std::to_string(index) + " (it holds " +
                                 std::to_string(mothers.size()) + ")");
    // Nothing hides a mother shown earlier, so a second call adds another.
    mothers[static_cast<std::size_t>(index)]->set_active(true);
}

void CutsceneMother::describe(ComponentType<CutsceneMother>& t) {
    t.field("mothers", &CutsceneMother::mothers).operation("ActivateMother", &CutsceneMother::ActivateMother);
}

}  // namespace hs
