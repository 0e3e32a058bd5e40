/*
 * Turns dotted version text into numbers, orders two versions and writes them back as text. Parse
 * accepts or rejects the text as a whole, so a version it returns holds non-negative parts, with
 * -1 only for an omitted build or revision.
 */
#include "services/AppVersion.h"

#include <charconv>
#include <vector>

namespace hs {

std::optional<AppVersion> AppVersion::Parse(std::string_view text) {
    std::vector<int> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // A trailing dot, as in "1.2.", leaves start equal to the text's length; substr still
        // accepts that and yields an empty part, which is refused.
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (part.empty()) return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        int value = 0;
        const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
        if (parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2) return std::nullopt;
    AppVersion v;
    v.major = parts[0];
    v.minor = parts[1];
    if (parts.size() > 2) v.build = parts[2];
    if (parts.size() > 3) v.revision = parts[3];
    return v;
}

int AppVersion::CompareTo(const AppVersion& o) const {
    // The first differing part decides, compared as a number: 1.10 against 1.9 gives 1, because 10
    // exceeds 9.
    for (auto [a, b] : {std::pair{major, o.major}, {minor, o.minor}, {build, o.build}, {revision, o.revision}})
        if (a != b) return a < b ? -1 : 1;
    return 0;
}

std::string AppVersion::ToString() const {
    std::string s = std::to_string(major) + "." + std::to_string(minor);
    if (build >= 0) s += "." + std::to_string(build);
    if (build >= 0 && revision >= 0) s += "." + std::to_string(revision);
    return s;
}

}  // namespace hs
