#pragma once
// Keeps the daily-reward date in "/Data.json" in the persistent data folder.
// The file is the only copy: every LoadData() reads it again.
//
// A file that exists but cannot be read as a date record (not JSON, not an
// object, a member of the wrong type) is never overwritten in place, so the
// stored date is not lost: it is renamed to "Data.json.damaged" (then
// ".damaged.2", ".damaged.3", ... with no upper bound; an earlier copy is
// never renamed over) and one error line names both
// files and the fault. After that the game behaves as for a missing file:
//   - at construction, the first-run record is written, so today's reward is
//     due (the player is not locked out by a bad file);
//   - at a later LoadData(), there is no record (as when the file is gone).
// A file that exists but cannot be opened (permissions), or a damaged one
// that cannot be renamed, gives one error line and no record, and is left
// where it is: nothing is written over it.
#include <optional>
#include <string>

#include "platform/reflect.h"
#include "shell/DailyRewardsData.h"

namespace hs {

class SaveLoadTimeData {
public:
    // The persistent data folder + "/Data.json"; computed once per run.
    static inline std::string dataPath;

    // Writes the first-run record when the file is missing (or damaged).
    SaveLoadTimeData();

    // Replaces the file whole with the record of the four values.
    void SaveData(int day, int month, int year, int _prevDay);
    // The stored record; none when the file is missing, vanished or damaged.
    std::optional<DailyRewardsData> LoadData();

    template <class T>
    static void describe_statics(ComponentType<T>& t) {
        t.static_field("dataPath", &dataPath);
    }

private:
    enum class Outcome { Record, Missing, Unreadable };
    Outcome read(DailyRewardsData& out, std::string& text);
    bool set_aside(const std::string& why);  // false: it stays where it is
};

}  // namespace hs
