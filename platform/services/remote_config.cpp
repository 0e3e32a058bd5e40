/*
 * Loads key-value settings from a JSON file and answers typed lookups over them. A fetch reads and
 * checks the file at once but parks its values and status in m_fetched and m_fetched_status;
 * update() then swaps the values into m_active and runs the waiting callbacks. The getters share
 * one lookup that tries the active value, then the default, then the caller's fallback, converting
 * with the as_ helpers. Because m_fetched is emptied when a fetch starts, each early return there
 * leads to an activation with no active values.
 */
#include "platform/services/remote_config.h"

#include "platform/json_text.h"
#include "platform/log.h"
#include "platform/services/quote.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <system_error>

namespace hs {

namespace {

// Keeps the variant's own type, so a bool default stays a JSON boolean and the getters'
// conversions treat defaults and file values alike.
nlohmann::json to_json(const RemoteValue& v) {
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::optional<std::string> as_string(const nlohmann::json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_boolean()) return j.get<bool>() ? "true" : "false";
    if (j.is_number()) return j.dump();
    return std::nullopt;
}

std::optional<int> as_int(const nlohmann::json& j) {
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // Unsigned is tested first because is_number_integer() is true for unsigned values too; read
    // as int64 there, 2^64 - 1 would become -1 and pass the range check.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v);
        return std::nullopt;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= lo && v <= hi) return static_cast<int>(v);
        return std::nullopt;
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        // 3.0 becomes 3, while 3.5 is refused. The range is tested before the cast, which is
        // undefined for a double outside int.
        if (std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi) return static_cast<int>(v);
        return std::nullopt;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        int v = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text has to be used up: "12" gives 12, but "12px" stops at the p and is
        // refused, as are " 12" and "+12", which from_chars does not accept.
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty()) return v;
    }
    return std::nullopt;
}

std::optional<double> as_double(const nlohmann::json& j) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        double v = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // from_chars also reads "inf" and "nan", so isfinite turns them away.
        if (ec == std::errc() && ptr == s.data() + s.size() && !s.empty() && std::isfinite(v)) return v;
    }
    return std::nullopt;
}

std::optional<bool> as_bool(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const auto v = j.get<std::int64_t>();
        // Among numbers just 0 and 1 count; 2 is refused rather than taken as true.
        if (v == 0 || v == 1) return v == 1;
        return std::nullopt;
    }
    if (j.is_string()) {
        const std::string s = lower_ascii(j.get_ref<const std::string&>());
        if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
        if (s == "false" || s == "0" || s == "no" || s == "off") return false;
    }
    return std::nullopt;
}

}  // namespace

RemoteConfig::RemoteConfig(std::filesystem::path file) : m_path(std::move(file)) {}

void RemoteConfig::set_defaults(std::map<std::string, RemoteValue> defaults) {
    // Replaces the whole set: a default from an earlier call that is absent here is gone. Active
    // values stay.
    m_defaults.clear();
    for (auto& [key, value] : defaults) m_defaults.emplace(key, to_json(value));
}

std::filesystem::path RemoteConfig::source_path() const {
    std::error_code ec;
    // With an error_code, a check that fails counts as "not there" instead of throwing.
    if (!m_override.empty() && std::filesystem::exists(m_override, ec)) return m_override;
    return m_path;
}

void RemoteConfig::fetch_and_activate(FetchCallback on_done) {
    // Drops the values of a fetch not yet activated, while its callback stays queued; both
    // callbacks then receive the later fetch's status.
    m_fetched.clear();
    m_pending = true;
    if (on_done) m_callbacks.push_back(std::move(on_done));

    const std::filesystem::path source = source_path();
    const std::string name = source.string();
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) {
        debug_log().info("remote config: " + name + " not found; using the defaults");
        m_fetched_status = FetchStatus::NoFile;
        return;
    }
    std::ifstream in(source, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    // An empty file does not fail here: inserting no characters sets failbit on buffer, not on in,
    // so the empty text goes on to the parser.
    if (!in || in.bad()) {
        debug_log().error(name + ": cannot be read; using the defaults");
        m_fetched_status = FetchStatus::Failure;
        return;
    }
    const std::string text = buffer.str();

    nlohmann::json root;
    std::string why;
    if (!parse_json_text(text, root, why)) {
        // "line L, column C: reason" as "L:C: ... (reason)", the form of this file's other lines.
        std::size_t line = 1, column = 1;
        std::sscanf(why.c_str(), "line %zu, column %zu", &line, &column);
        const auto colon = why.find(": ");
        debug_log().error(name + ":" + std::to_string(line) + ":" + std::to_string(column) +
                          ": damaged remote configuration (" + why.substr(colon == std::string::npos ? 0 : colon + 2) +
                          "); using the defaults");
        m_fetched_status = FetchStatus::Failure;
        return;
    }
    if (!root.is_object()) {
        debug_log().error(name + ":1:1: remote configuration must be one JSON object of key -> value, found " +
                          std::string(root.type_name()) + "; using the defaults");
        m_fetched_status = FetchStatus::Failure;
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const auto& value = it.value();
        if (value.is_string() || value.is_number() || value.is_boolean()) {
            m_fetched[it.key()] = value;
        } else {
            debug_log().warning(name + ": key " + quoted_text(it.key()) + " holds " + std::string(value.type_name()) +
                                ", not a string, number or bool; skipped");
        }
    }
    m_fetched_status = FetchStatus::Success;
}

void RemoteConfig::update() {
    if (!m_pending) return;
    m_pending = false;
    m_active.swap(m_fetched);
    // After the swap this holds the previous active values, so pointers from find_active() do not
    // outlive an activation.
    m_fetched.clear();
    m_status = m_fetched_status;
    m_completed = true;
    // Moved out before the calls because a callback may fetch again, which appends to m_callbacks;
    // looping over the member itself would let that invalidate the iteration. The new fetch waits
    // for the next update.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (auto& cb : callbacks) cb(m_status);
}

const nlohmann::json* RemoteConfig::find_active(std::string_view key) const {
    const auto it = m_active.find(key);
    return it == m_active.end() ? nullptr : &it->second;
}

const nlohmann::json* RemoteConfig::find_default(std::string_view key) const {
    const auto it = m_defaults.find(key);
    return it == m_defaults.end() ? nullptr : &it->second;
}

// Tells that the key exists, not that it converts: a getter may still return its fallback.
bool RemoteConfig::has_key(std::string_view key) const { return find_active(key) || find_default(key); }

namespace {
// A value that does not convert counts as absent: with active "abc", default 5 and fallback 0,
// get_int gives 5. Either pointer may be null.
template <class T, class Convert>
T lookup(const nlohmann::json* active, const nlohmann::json* def, T fallback, Convert convert) {
    if (active)
        if (auto v = convert(*active)) return *v;
    if (def)
        if (auto v = convert(*def)) return *v;
    return fallback;
}
}  // namespace

std::string RemoteConfig::get_string(std::string_view key, std::string_view fallback) const {
    return lookup<std::string>(find_active(key), find_default(key), std::string(fallback), as_string);
}

int RemoteConfig::get_int(std::string_view key, int fallback) const {
    return lookup<int>(find_active(key), find_default(key), fallback, as_int);
}

double RemoteConfig::get_double(std::string_view key, double fallback) const {
    return lookup<double>(find_active(key), find_default(key), fallback, as_double);
}

bool RemoteConfig::get_bool(std::string_view key, bool fallback) const {
    return lookup<bool>(find_active(key), find_default(key), fallback, as_bool);
}

}  // namespace hs
