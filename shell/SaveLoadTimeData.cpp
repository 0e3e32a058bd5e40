#include "shell/SaveLoadTimeData.h"

#include <filesystem>

#include "platform/file_aside.h"
#include "platform/log.h"
#include "platform/services.h"
#include "shell/saved_state.h"

namespace hs {

SaveLoadTimeData::SaveLoadTimeData() {
    if (dataPath.empty()) dataPath = services().data.persistent_data_path() + std::string(saved::DataFileName);
    DailyRewardsData rec;
    std::string text;
    if (read(rec, text) == Outcome::Missing) {
        debug_log().info("info : " + device().short_date_text());
        const LocalDate today = device().today();
        // A day behind, so the first reward is due at once (day 0 on the 1st).
        SaveData(today.day - 1, today.month, today.year, -1);
    }
    debug_log().info(dataPath);
}

void SaveLoadTimeData::SaveData(int day, int month, int year, int _prevDay) {
    const DailyRewardsData rec{day, month, year, _prevDay};
    const std::string json = to_json_text(rec);
    services().data.write_text(dataPath, json);
    debug_log().info("Saving Data " + json);
}

std::optional<DailyRewardsData> SaveLoadTimeData::LoadData() {
    DailyRewardsData rec;
    std::string text;
    if (read(rec, text) != Outcome::Record) return std::nullopt;
    debug_log().info("Loaded Data " + text);
    return rec;
}

// A damaged file counts as missing once it has been set aside.
SaveLoadTimeData::Outcome SaveLoadTimeData::read(DailyRewardsData& out, std::string& text) {
    std::optional<std::string> content;
    try {
        content = services().data.read_text(dataPath);
    } catch (const std::exception& e) {
        debug_log().error(std::string(e.what()));
        return Outcome::Unreadable;
    }
    if (!content) return Outcome::Missing;
    try {
        out = from_json_text<DailyRewardsData>(*content);
    } catch (const JsonRecordError& e) {
        // Left in place when it cannot be moved: better no record than a lost date.
        return set_aside(e.what()) ? Outcome::Missing : Outcome::Unreadable;
    }
    text = std::move(*content);
    return Outcome::Record;
}

bool SaveLoadTimeData::set_aside(const std::string& why) {
    namespace fs = std::filesystem;
    const fs::path file = services().data.resolve(dataPath);
    // ".damaged", then ".damaged.2", ".damaged.3", ...: never over an earlier copy.
    auto name_for = [&](unsigned n) {
        fs::path kept = file;
        kept += n == 0 ? std::string(".damaged") : ".damaged." + std::to_string(n + 1);
        return kept;
    };
    std::string os_error;
    auto kept = move_aside(file, name_for, os_error);
    if (!kept) {
        debug_log().error(file.string() + ": not a daily-reward date record (" + why +
                          "), and it cannot be moved aside to " + name_for(0).string() + ": " + os_error);
        return false;
    }
    debug_log().error(file.string() + ": not a daily-reward date record (" + why + "); kept as " + kept->string());
    return true;
}

}  // namespace hs
