#pragma once
// The running scenes' objects by name, by tag and by the scripts they carry,
// in hierarchy order (the active scene, then the kept objects), shown or not.
// Kept until the hierarchy changes (an object made, destroyed, renamed,
// re-tagged or re-parented, a component added or removed, a scene
// activated). After a change the first few names asked are each found by one
// walk over the objects and remembered, answer or no answer; a frame that
// asks for many more has the whole map made at once. Finding by name or tag
// then costs a lookup, and a change followed by a handful of questions (the
// usual frame) does not pay for indexing every object of the scene.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"

namespace hs {

class SceneManager;

// The lists answered are valid until the next question after a change.
class ObjectIndex {
public:
    explicit ObjectIndex(const SceneManager& scenes) : m_scenes(scenes) {}

    const std::vector<GameObject*>& named(std::string_view name) const;
    const std::vector<GameObject*>& tagged(std::string_view tag) const;
    // Objects with a component of this type (or script) name, each once.
    const std::vector<GameObject*>& with_script(std::string_view script) const;
    // Every object, in hierarchy order.
    const std::vector<GameObject*>& all() const;

private:
    struct Hash {
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Keys point into the objects' own names and tags, or the type names:
    // every rename, re-tag or destruction changes the hierarchy version, and
    // a map is rebuilt from scratch before it is read again.
    using Map = std::unordered_map<std::string_view, std::vector<GameObject*>, Hash>;
    enum Kind { Name, Tag, Script, Kinds };
    // Keys found one by one before the whole map is made.
    static constexpr int k_single_keys = 16;
    const std::vector<GameObject*>& lookup(Kind kind, std::string_view key) const;
    void refresh_all() const;
    void find_one(Kind kind, std::string_view key, std::vector<GameObject*>& out) const;
    void build_map(Kind kind) const;

    const SceneManager& m_scenes;
    mutable std::uint64_t m_all_version = ~std::uint64_t(0);
    mutable std::vector<GameObject*> m_all;
    mutable std::uint64_t m_version[Kinds] = {~std::uint64_t(0), ~std::uint64_t(0), ~std::uint64_t(0)};
    mutable Map m_maps[Kinds];
    mutable bool m_complete[Kinds] = {};   // every key of the kind is in the map
    mutable int m_single[Kinds] = {};      // keys found one by one since the change
    mutable std::deque<std::string> m_keys[Kinds];  // what those keys point into
};

}  // namespace hs
