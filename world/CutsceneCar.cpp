/*
 * Reads the saved car choice on the first frame and shows the matching entry of Cars. An index
 * outside the list throws: with three cars, 0 to 2 are accepted.
 */
#include "world/CutsceneCar.h"

#include <stdexcept>
#include <string>

#include "shell/saved_state.h"

namespace hs {

void CutsceneCar::start() { ActivateMother(saved::SelectedCar.get()); }

void CutsceneCar::ActivateMother(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= Cars.size())
        throw std::runtime_error("Cars has no entry " + std::to_string(index) + " (it holds " +
                                 std::to_string(Cars.size()) + ")");
    // The other entries are not hidden here, so they must start hidden.
    Cars[static_cast<std::size_t>(index)]->set_active(true);
}

void CutsceneCar::describe(ComponentType<CutsceneCar>& t) {
    t.field("Cars", &CutsceneCar::Cars).operation("ActivateMother", &CutsceneCar::ActivateMother);
}

}  // namespace hs
