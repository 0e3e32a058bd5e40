/*
 * Reads a settings file in three steps: the text is loaded, parsed as JSON, then laid over the
 * caller's record by its codec. The first two steps return before the record is touched, so its
 * defaults stay whole. Faults found in the third are collected in the context and logged together.
 */
#include "services/settings_file.h"

#include <fstream>
#include <sstream>

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/services.h"

namespace hs {

namespace {

// Settings hold no object references; nothing to resolve.
class SettingsContext final : public LoadContext {
public:
    using LoadContext::LoadContext;
    void defer_reference(std::function<void(LoadContext&)> fixup) override { m_fixups.push_back(std::move(fixup)); }
    GameObject* resolve_path(std::string_view) override { return nullptr; }
};

}  // namespace

bool read_settings_json(const std::filesystem::path& file, const Codec& codec, void* into, const std::string& what) {
    std::ifstream in(file);
    if (!in) {
        debug_log().error(file.string() + ": " + what + " file missing or unreadable; the defaults are used");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    std::string why;
    if (!parse_json_text(text.str(), j, why)) {
        debug_log().error(file.string() + ": " + what + " are not JSON (" + why + "); the defaults are used");
        return false;
    }
    SettingsContext ctx(file.string());
    codec.read_json(into, j, ctx);
    // Run before the errors are listed, so that a fault recorded by a fixup is also logged and
    // makes the result false.
    ctx.run_fixups();
    for (const std::string& e : ctx.errors()) debug_log().error(e);
    return ctx.errors().empty();
}

std::filesystem::path settings_path(const std::filesystem::path& path) {
    // "settings/Store.json" ends up below assets_dir, while an absolute path bypasses that folder.
    if (path.is_absolute()) return path;
    return services().assets_dir / path;
}

}  // namespace hs
