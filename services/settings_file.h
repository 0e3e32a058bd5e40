#pragma once
// Settings records the designers keep as JSON files in assets/settings/:
// members by name over the record's defaults.
#include <filesystem>
#include <string>

#include "platform/reflect.h"

namespace hs {

// Reads the JSON object into `into` over its defaults. A missing or damaged
// file, an unknown member or a member of the wrong shape gives an error line
// naming the file and the member; what could be read is kept. `what` names
// the record in the lines ("ad settings"). Returns whether the file was read
// without a fault.
bool read_settings_json(const std::filesystem::path& file, const Codec& codec, void* into, const std::string& what);

template <class R>
bool read_settings_file(const std::filesystem::path& file, R& into, const std::string& what) {
    return read_settings_json(file, codec_of<R>(), &into, what);
}

// A settings path relative to the assets folder; absolute ones as they are.
std::filesystem::path settings_path(const std::filesystem::path& path);

}  // namespace hs
