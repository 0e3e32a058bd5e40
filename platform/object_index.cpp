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

// Each map is made when it is first asked for after a change, so a frame
// that finds by tag alone does not pay for the names.
const std::vector<GameObject*>& ObjectIndex::lookup(Kind kind, std::string_view key) const {
    Map& m = m_maps[kind];
    if (m_version[kind] != GameObject::hierarchy_version()) {
        refresh_all();
        m_version[kind] = GameObject::hierarchy_version();
        m.clear();
        for (GameObject* o : m_all) {
            if (kind == Name) {
                m[o->name()].push_back(o);
            } else if (kind == Tag) {
                m[o->tag()].push_back(o);
            } else {
                for (auto& c : o->components()) {
                    const std::string& type = c->type_name();
                    const std::string& script = c->script_name();
                    for (const std::string* n : {&type, &script}) {
                        auto& list = m[*n];
                        if (list.empty() || list.back() != o) list.push_back(o);
                        if (&script == &type) break;
                    }
                }
            }
        }
    }
    static const std::vector<GameObject*> none;
    auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

const std::vector<GameObject*>& ObjectIndex::named(std::string_view name) const { return lookup(Name, name); }
const std::vector<GameObject*>& ObjectIndex::tagged(std::string_view tag) const { return lookup(Tag, tag); }
const std::vector<GameObject*>& ObjectIndex::with_script(std::string_view script) const { return lookup(Script, script); }

const std::vector<GameObject*>& ObjectIndex::all() const {
    refresh_all();
    return m_all;
}

}  // namespace hs
