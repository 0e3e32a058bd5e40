/*
 * Keeps each scene's tree of owned root objects, and a manager that registers scenes by build
 * index and swaps the active one. A load request is only recorded; update_loads() builds
 * background loads, and apply_pending() later hands one finished scene to activate(), which
 * destroys the old roots before waking the new ones. Objects stay inactive while their scene is
 * being built, and go_live() turns them on together. A second, persistent scene is live from the
 * start and takes over roots that must outlast a swap.
 */
#include "platform/scene.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/engine.h"
#include "platform/json_text.h"
#include "platform/scene_file.h"

namespace hs {

namespace {

bool iequals(std::string_view a, std::string_view b) {
    // The size test comes first because this form of std::equal reads b for as long as a lasts.
    // The casts matter too: std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool path_matches(const GameObject& o, std::string_view path);

}  // namespace

bool object_matches_path(const GameObject& o, std::string_view path) { return path_matches(o, path); }

namespace {

bool path_matches(const GameObject& o, std::string_view path) {
    // "A/B/C": the object is C, its parent B, then A (from any ancestor).
    const GameObject* cur = &o;
    // Works from the last name upwards. For "A/B/C" the object must be named C, its parent B and
    // the next parent A; then no slash is left and it matches, even if A has parents of its own.
    // Running out of parents first is a mismatch.
    while (true) {
        auto slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!cur || cur->name() != last) return false;
        if (slash == std::string_view::npos) return true;
        path = path.substr(0, slash);
        cur = cur->parent();
    }
}

// Depth first, parent before children, stopping as soon as fn returns true. The child count is
// read again on each step, so children that fn appends are visited too.
bool visit(GameObject& o, const std::function<bool(GameObject&)>& fn) {
    if (fn(o)) return true;
    for (std::size_t i = 0; i < o.child_count(); ++i)
        if (visit(*o.child(i), fn)) return true;
    return false;
}

}  // namespace

Scene::~Scene() {
    // Destroy in reverse so later objects (which may refer to earlier) go first.
    while (!m_roots.empty()) m_roots.pop_back();
}

GameObject* Scene::create_object(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = obj.get();
    if (parent) {
        raw->m_parent = parent;
        // The scene must be set before activation is propagated, since waking code may ask the
        // object for its scene.
        raw->attach_to(parent->m_scene);
        parent->m_children.push_back(std::move(obj));
        if (parent->active_in_hierarchy()) raw->propagate_activation(true);
    } else {
        raw->attach_to(this);
        m_roots.push_back(std::move(obj));
        // In a scene that is not live yet the object stays inactive until go_live() reaches it.
        if (m_live) raw->propagate_activation(true);
    }
    return raw;
}

// Does not activate the object; a caller adopting into a live scene has to do that, as
// dont_destroy_on_load() does.
void Scene::adopt_root(std::unique_ptr<GameObject> object) {
    GameObject::note_hierarchy_changed();
    object->m_parent = nullptr;
    object->attach_to(this);
    m_roots.push_back(std::move(object));
}

// Finds roots only; a child object gives nullptr. The released object still points to its old
// scene until adopt_root() attaches it elsewhere.
std::unique_ptr<GameObject> Scene::release_root(GameObject* object) {
    // From the back: unloading takes the last root first.
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it)
        if (it->get() == object) {
            auto p = std::move(*it);
            // A reverse iterator's base() is one element past the one it refers to, hence the
            // std::next: for the last of three roots, it.base() is the end and
            // std::next(it).base() is index 2.
            m_roots.erase(std::next(it).base());
            GameObject::note_hierarchy_changed();
            return p;
        }
    return nullptr;
}

void Scene::go_live() {
    // Set before anything wakes, so that roots created by an awake are activated by
    // create_object() itself; the snapshot below does not contain them.
    m_live = true;
    // A snapshot: an awake may move its root into the kept objects (or make
    // new roots), which must not make us skip the next one.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : m_roots) roots.emplace_back(r.get());
    for (auto& ref : roots) {
        GameObject* r = ref.get();
        // Skips roots that were destroyed, moved to another scene or already activated by an
        // earlier root's awake.
        if (r && r->scene() == this && r->active_self() && !r->active_in_hierarchy()) r->propagate_activation(true);
    }
}

// Returns the first match in root order, or nullptr. A name containing a slash is matched as a
// path, otherwise the whole name must be equal, including case.
GameObject* Scene::find(std::string_view name, bool include_inactive) const {
    bool is_path = name.find('/') != std::string_view::npos;
    GameObject* found = nullptr;
    for (auto& r : m_roots) {
        if (visit(*r, [&](GameObject& o) {
                if (!include_inactive && !o.active_in_hierarchy()) return false;
                if (is_path ? path_matches(o, name) : o.name() == name) {
                    found = &o;
                    return true;
                }
                return false;
            }))
            break;
    }
    return found;
}

// Visits inactive objects as well. Roots appended by fn are reached because the size is read each
// time, but fn must not remove roots: the later ones would shift down and one would be skipped.
void Scene::for_each(const std::function<void(GameObject&)>& fn) const {
    for (std::size_t i = 0; i < m_roots.size(); ++i)
        visit(*m_roots[i], [&](GameObject& o) {
            fn(o);
            return false;
        });
}

std::size_t Scene::object_count() const {
    std::size_t n = 0;
    for_each([&](GameObject&) { ++n; });
    return n;
}

// ---- SceneManager -----------------------------------------------------------

SceneManager::SceneManager() : m_persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {
    m_persistent->m_live = true;
}

SceneManager::~SceneManager() { unload_all(); }

// The returned position is the build index. Registering a name again, ignoring case, replaces the
// entry in place, so indexes already handed out keep their meaning.
int SceneManager::register_scene(SceneEntry entry) {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (iequals(m_entries[i].name, entry.name)) {
            m_entries[i] = std::move(entry);
            return int(i);
        }
    m_entries.push_back(std::move(entry));
    return int(m_entries.size() - 1);
}

void SceneManager::register_build_list(const std::filesystem::path& list_file) {
    std::ifstream in(list_file, std::ios::binary);
    if (!in) throw std::runtime_error("scene list " + list_file.string() + " cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    nlohmann::json j;
    std::string why;
    if (!parse_json_text(text, j, why)) throw std::runtime_error("scene list " + list_file.string() + ": " + why);
    if (!j.is_array()) throw std::runtime_error("scene list " + list_file.string() + ": expected a list of scenes");
    for (auto& s : j) {
        if (!s.is_object() || !s.contains("name") || !s.contains("file") || !s["name"].is_string() ||
            !s["file"].is_string())
            throw std::runtime_error("scene list " + list_file.string() + ": each entry needs \"name\" and \"file\" texts");
        // File paths are taken relative to the list's own folder. Entries are registered one by
        // one, so those before a malformed entry remain registered when it throws.
        register_scene({s["name"].get<std::string>(), list_file.parent_path() / s["file"].get<std::string>(), {}});
    }
}

void SceneManager::clear_registry() { m_entries.clear(); }

std::optional<int> SceneManager::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (iequals(m_entries[i].name, name)) return int(i);
    return std::nullopt;
}

int SceneManager::resolve(std::string_view name) const {
    auto i = index_of(name);
    if (!i) throw std::runtime_error("scene \"" + std::string(name) + "\" is not in the build list");
    return *i;
}

// Only records the index, so the calling scene keeps running until apply_pending(). A later call
// overwrites an earlier one, and an unknown name throws without changing the pending request.
void SceneManager::load_scene(std::string_view name) { m_pending_index = resolve(name); }

void SceneManager::load_scene(int index) {
    if (index < 0 || index >= int(m_entries.size()))
        throw std::runtime_error("scene build index " + std::to_string(index) + " is out of range");
    m_pending_index = index;
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(std::string_view name) {
    return load_scene_async(resolve(name));
}

std::shared_ptr<SceneLoad> SceneManager::load_scene_async(int index) {
    if (index < 0 || index >= int(m_entries.size()))
        throw std::runtime_error("scene build index " + std::to_string(index) + " is out of range");
    auto op = std::make_shared<SceneLoad>();
    op->m_name = m_entries[index].name;
    op->m_index = index;
    // The operation is shared: the caller can watch progress and hold back activation while the
    // manager advances it.
    m_loads.push_back(op);
    return op;
}

std::unique_ptr<Scene> SceneManager::build(int index) {
    // The index was checked when the load was requested, but the registry may have been cleared
    // since; at() then throws instead of reading past the end.
    const SceneEntry& entry = m_entries.at(index);
    auto scene = std::make_unique<Scene>(entry.name, index);
    if (entry.build) {
        entry.build(*scene);
    } else {
        SceneFileReport report = load_scene_file(entry.file, *scene);
        // File errors are logged, not thrown, so the caller still gets a scene with whatever was
        // loaded.
        for (auto& e : report.errors) engine().log().error(e);
    }
    return scene;
}

void SceneManager::update_loads() {
    // A background load reads its scene during the frame after the request
    // (progress 0 → 0.9), then waits for activation, which completes at the
    // end of a frame (progress 1, done).
    for (auto& op : m_loads) {
        if (op->m_done) continue;
        if (!op->m_prepared) {
            // The first call finds m_frames at 0 and only reports 0.1; the second finds 1 and
            // builds the scene. Later calls leave the prepared scene alone.
            if (op->m_frames++ == 0) {
                op->m_progress = 0.1f;
                continue;
            }
            op->m_prepared = build(op->m_index);
            op->m_progress = 0.9f;
        }
    }
}

bool SceneManager::apply_pending() {
    std::unique_ptr<Scene> next;
    for (auto it = m_loads.begin(); it != m_loads.end(); ++it) {
        auto& op = *it;
        if (!op->m_done && op->m_prepared && op->allow_scene_activation) {
            next = std::move(op->m_prepared);
            op->m_progress = 1.0f;
            op->m_done = true;
            // op refers to an element of m_loads, so it must not be used after this erase, and the
            // loop has to end here. Other ready loads wait for a later call.
            m_loads.erase(it);
            break;
        }
    }
    if (!next && m_pending_index >= 0) {
        int index = m_pending_index;
        m_pending_index = -1;
        next = build(index);
    }
    if (!next) return false;
    // A plain load wins over a background one made before it, as in engines
    // where the last request replaces the scene.
    m_pending_index = -1;
    activate(std::move(next));
    return true;
}

// The old scene stays in m_active while its objects are destroyed, and the loop relies on
// destroy_now() taking each root out of m_roots.
void SceneManager::activate(std::unique_ptr<Scene> scene) {
    if (m_active) {
        Engine& e = engine();
        // Unload: every object of the old scene goes now.
        while (!m_active->m_roots.empty()) e.destroy_now(m_active->m_roots.back().get());
        m_active.reset();
    }
    m_active = std::move(scene);
    GameObject::note_hierarchy_changed();  // the objects found by name are now the new scene's
    m_active->go_live();
}

void SceneManager::dont_destroy_on_load(GameObject* object) {
    if (!object) return;
    // Whole trees move: passing a child keeps its root and everything below it.
    GameObject* root = object->root();
    if (root->scene() == m_persistent.get()) return;
    Scene* from = root->scene();
    if (!from) return;
    auto owned = from->release_root(root);
    if (!owned) return;
    m_persistent->adopt_root(std::move(owned));
    // The persistent scene is live, so a root taken from a scene that had not woken it yet is
    // activated now.
    if (root->active_self() && !root->active_in_hierarchy()) root->propagate_activation(true);
}

void SceneManager::unload_all() {
    m_loads.clear();
    // Without a current engine there is nothing to run destroy_now(), so the roots are simply
    // freed.
    Engine* e = Engine::current();
    for (Scene* s : {m_active.get(), m_persistent.get()}) {
        if (!s) continue;
        if (e)
            while (!s->m_roots.empty()) e->destroy_now(s->m_roots.back().get());
        else
            s->m_roots.clear();
    }
    // The persistent scene is emptied but kept, so it can still adopt objects afterwards.
    m_active.reset();
}

}  // namespace hs
