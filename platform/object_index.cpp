#include "platform/object_index.h"

#include "platform/reflect.h"
#include "platform/scene.h"

namespace hs {

namespace {
template <class F>
void walk(GameObject& o, F& fn) {
    fn(o);
    for (auto& ch : o.children()) walk(*ch, fn);
}
}  // namespace

void ObjectIndex::refresh_all() const {
    if (m_all_version == GameObject::hierarchy_version()) return;
    m_all_version = GameObject::hierarchy_version();
    m_all.clear();
    auto add = [this](GameObject& o) { m_all.push_back(&o); };
    if (const Scene* s = m_scenes.active_scene())
        for (auto& r : s->roots()) walk(*r, add);
    for (auto& r : m_scenes.persistent_scene().roots()) walk(*r, add);
}

namespace {
// Calls fn with each name an object is found under for the kind: its name,
// its tag, or the type and script name of each of its components.
template <class F>
void keys_of(int kind, GameObject& o, F&& fn) {
    if (kind == 0) {
        fn(std::string_view(o.name()));
    } else if (kind == 1) {
        fn(std::string_view(o.tag()));
    } else {
        for (auto& c : o.components()) {
            const std::string& type = c->type_name();
            const std::string& script = c->script_name();
            fn(std::string_view(type));
            if (&script != &type) fn(std::string_view(script));
        }
    }
}
}  // namespace

void ObjectIndex::find_one(Kind kind, std::string_view key, std::vector<GameObject*>& out) const {
    for (GameObject* o : m_all)
        keys_of(kind, *o, [&](std::string_view k) {
            if (k == key && (out.empty() || out.back() != o)) out.push_back(o);
        });
}

void ObjectIndex::build_map(Kind kind) const {
    // Made aside and moved in, so the lists already answered since the
    // change stay where their callers hold them.
    Map full;
    for (GameObject* o : m_all)
        keys_of(kind, *o, [&](std::string_view k) {
            auto& list = full[k];
            if (list.empty() || list.back() != o) list.push_back(o);
        });
    Map& m = m_maps[kind];
    while (!full.empty()) {
        auto node = full.extract(full.begin());
        if (!m.count(node.key())) m.insert(std::move(node));
    }
    m_complete[kind] = true;
}

const std::vector<GameObject*>& ObjectIndex::lookup(Kind kind, std::string_view key) const {
    Map& m = m_maps[kind];
    if (m_version[kind] != GameObject::hierarchy_version()) {
        refresh_all();
        m_version[kind] = GameObject::hierarchy_version();
        m.clear();
        m_keys[kind].clear();
        m_complete[kind] = false;
        m_single[kind] = 0;
    }
    static const std::vector<GameObject*> none;
    if (auto it = m.find(key); it != m.end()) return it->second;
    if (m_complete[kind]) return none;
    if (++m_single[kind] > k_single_keys) {
        build_map(kind);
        auto it = m.find(key);
        return it == m.end() ? none : it->second;
    }
    // The answer is kept even when empty: a name asked each frame and not
    // there costs a lookup too.
    std::string_view stored = m_keys[kind].emplace_back(key);
    auto& list = m[stored];
    find_one(kind, key, list);
    return list;
}

const std::vector<GameObject*>& ObjectIndex::named(std::string_view name) const { return lookup(Name, name); }
const std::vector<GameObject*>& ObjectIndex::tagged(std::string_view tag) const { return lookup(Tag, tag); }
const std::vector<GameObject*>& ObjectIndex::with_script(std::string_view script) const { return lookup(Script, script); }

const std::vector<GameObject*>& ObjectIndex::all() const {
    refresh_all();
    return m_all;
}

}  // namespace hs
