/*
 * Answers every read from a map in memory and sends changes to the database through a writer. A
 * setter updates the map, notes the key in m_dirty and raises m_changes; hand_over() later turns
 * the noted keys into one batch, tagged with that count. save() waits for the batch, while
 * save_soon() does not. When the database cannot be opened there is no writer, and the same calls
 * work on memory alone.
 */
#include "platform/prefs_store.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <utility>

#include "platform/log.h"
#include "platform/prefs_db.h"
#include "platform/prefs_writer.h"

namespace hs {

namespace {

// Copied by the constructor, so a new observer reaches only stores built from a file afterwards.
std::atomic<PrefsObserver*> g_observer{nullptr};
std::atomic<bool> g_save_as_earned{true};

// Exact equality, so that -0.0 over 0.0 (or one NaN over another) still counts
// as a change worth writing.
bool same_value(const PrefValue& a, const PrefValue& b) {
    // Int 1 and float 1.0 differ here, so a change of type alone is written.
    if (a.index() != b.index()) return false;
    // Compares bits: 0.0 and -0.0 differ, while setting the identical NaN again counts as no
    // change, which == would get wrong.
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

void PrefsStore::observe(PrefsObserver* observer) { g_observer = observer; }
void PrefsStore::set_save_as_earned(bool on) { g_save_as_earned = on; }

PrefsStore::PrefsStore() = default;
PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;

PrefsStore::PrefsStore(std::filesystem::path file, PrefsOptions options) {
    Log& log = debug_log();
    PrefsDb::Opened opened = PrefsDb::open(file, PrefsDb::Options{options.vfs}, m_values);
    for (const auto& w : opened.warnings) log.warning(w);
    if (!opened.error.empty()) log.error(opened.error);
    if (!opened.db) {
        m_values.clear();
        return;
    }
    m_file = std::move(file);
    m_observer = g_observer;
    m_writer = std::make_unique<PrefsWriter>(std::move(opened.db), m_observer);
}

int PrefsStore::get_int(std::string_view key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    // A value of another type yields the default, without conversion: a stored float 3.0 reads as
    // def here.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefsStore::get_float(std::string_view key, float def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefsStore::get_string(std::string_view key, std::string def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool PrefsStore::has_key(std::string_view key) const { return m_values.find(key) != m_values.end(); }

std::optional<PrefValue> PrefsStore::get(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::optional<PrefType> PrefsStore::type_of(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    // Needs PrefType to follow the variant's order: int 0, float 1, string 2.
    return static_cast<PrefType>(it->second.index());
}

std::vector<std::string> PrefsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(m_values.size());
    for (const auto& [k, v] : m_values) out.push_back(k);
    std::sort(out.begin(), out.end());
    return out;
}

void PrefsStore::mark_dirty(const std::string& key) {
    if (m_dirty.find(key) == m_dirty.end()) m_dirty.insert(key);
    // Counts changes, not keys: setting one key to two new values leaves one dirty entry but adds
    // 2.
    ++m_changes;
}

void PrefsStore::set_value(std::string_view key, PrefValue value) {
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        it = m_values.emplace(std::string(key), std::move(value)).first;
    } else {
        if (same_value(it->second, value)) return;  // nothing to write
        it->second = std::move(value);
    }
    mark_dirty(it->first);
    if (m_observer) m_observer->changed(m_changes, it->first, &it->second);
}

void PrefsStore::set_int(std::string_view key, int value) { set_value(key, value); }
void PrefsStore::set_float(std::string_view key, float value) { set_value(key, value); }
void PrefsStore::set_string(std::string_view key, std::string_view value) { set_value(key, std::string(value)); }

void PrefsStore::delete_key(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    // Erasing comes last because it->first lives in the map entry. The key stays in m_dirty, and
    // its absence from the map is what hand_over() turns into a deletion.
    mark_dirty(it->first);
    if (m_observer) m_observer->changed(m_changes, it->first, nullptr);
    m_values.erase(it);
}

void PrefsStore::delete_all() {
    m_values.clear();
    // The clear covers these keys. One set afterwards becomes dirty again, so its batch carries
    // both the clear and the new value.
    m_dirty.clear();
    m_clear_all = true;
    ++m_changes;
    if (m_observer) m_observer->cleared(m_changes);
}

void PrefsStore::hand_over() {
    if (m_dirty.empty() && !m_clear_all) return;
    PrefsChanges changes;
    changes.clear_all = m_clear_all;
    // Only the current value is taken, so several sets of a key between hand-overs become one
    // write.
    for (const std::string& key : m_dirty) {
        auto it = m_values.find(key);
        changes.values.emplace(key, it == m_values.end() ? std::nullopt : std::optional<PrefValue>(it->second));
    }
    // Emptied even without a writer, so a memory-only store does not pile up dirty keys.
    m_dirty.clear();
    m_clear_all = false;
    if (m_writer) {
        m_writer->hand_over(std::move(changes), m_changes);
        m_handed = m_changes;
    }
}

void PrefsStore::report_failure(const std::string& why) const {
    debug_log().error("preferences: could not save to " + m_file.string() + " (" + why +
                      "); the changes stay in memory for the next save");
}

void PrefsStore::save_soon() {
    // While switched off, changes stay dirty until save(), which ignores this flag.
    if (!g_save_as_earned) return;
    hand_over();
    if (m_writer)
        if (auto why = m_writer->take_failure()) report_failure(*why);
}

bool PrefsStore::save() {
    hand_over();
    // With no writer, or nothing ever handed over, there is no result to wait for.
    if (!m_writer || m_handed == 0) return true;
    std::string why;
    // Waits even if this call handed over nothing, which covers a batch sent earlier by
    // save_soon().
    if (m_writer->wait_for(m_handed, why)) return true;
    report_failure(why);
    return false;
}

bool PrefsStore::has_unsaved_changes() const {
    // A change may be pending here as a clear or a dirty key, or already be with the writer.
    return m_clear_all || !m_dirty.empty() || (m_writer && m_writer->busy());
}

void PrefsStore::abandon() {
    // Later sets still work in memory, but with no writer they are no longer saved.
    m_writer.reset();  // finishes what it has
    m_values.clear();
    m_dirty.clear();
    m_clear_all = false;
    m_file.clear();
}

}  // namespace hs
