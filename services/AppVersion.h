#pragma once
// An app version as the stores write it: two to four dot-separated
// non-negative integers (major, minor, then optional build and revision).
// Compared part by part; a missing build or revision ranks below any present
// one, so 1.2.0 is newer than 1.2.
#include <optional>
#include <string>
#include <string_view>

namespace hs {

struct AppVersion {
    int major = 0, minor = 0;
    int build = -1, revision = -1;  // -1: not given

    // nullopt for anything else: empty, one part, five parts, a sign, a
    // space, a letter, an empty part, a part beyond int.
    static std::optional<AppVersion> Parse(std::string_view text);
    // -1, 0 or 1, as this version is older than, equal to or newer than the other.
    int CompareTo(const AppVersion& other) const;
    std::string ToString() const;
};

}  // namespace hs
