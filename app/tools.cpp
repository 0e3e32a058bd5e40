#include "app/tools.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "app/game_types.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/ui.h"

namespace hs {

namespace {

// ---- bindings -----------------------------------------------------------------
// A binding that names a script, operation or argument its target cannot take
// fails only when the control fires, so validate checks each one after the
// load, once references are resolved. Fields are walked by reflection: any
// component holding Binding records, in lists or records at any depth, is
// covered without naming it here.

// The script a binding addresses on its target, as fire_bindings finds it:
// by type name or by a data script's own name.
const Component* script_on(const GameObject& o, const std::string& name) {
    for (auto& c : o.components())
        if (c->type_name() == name || c->script_name() == name) return c.get();
    return nullptr;
}

// Whether the operation (or routine) can be called on `t` with what the
// binding passes (with pass_value the control supplies its own value).
std::string operation_problem(const TypeInfo& t, const std::string& script, const Binding& b) {
    return call_problem(t, script, b.operation, b.argument, b.pass_value ? ArgumentFrom::Control : ArgumentFrom::Call);
}

// What is wrong with one binding, or empty. `target_reported`: the loader
// already named this binding's target as unresolved.
std::string binding_problem(const Binding& b, bool target_reported) {
    if (b.reach == BindingReach::LiveScript) {
        if (b.script.empty()) return "a live_script binding needs a script type";
        const TypeInfo* t = TypeRegistry::get().find(b.script);
        if (!t) return "no script type \"" + b.script + "\"";
        return operation_problem(*t, b.script, b);
    }
    const GameObject* target = b.target.get();
    if (!target) return target_reported ? std::string() : "binding has no target";
    if (b.script.empty()) {
        if (b.operation != "SetActive") return "binding names no script (only SetActive works on the target itself)";
        if (b.pass_value || b.argument.kind == ValueKind::Bool) return {};
        return "SetActive on " + target->path() + " needs true or false";
    }
    const Component* c = script_on(*target, b.script);
    if (!c) return target->path() + " has no script \"" + b.script + "\"";
    return operation_problem(c->type(), b.script, b);
}

class BindingChecker {
public:
    BindingChecker(const SceneFileReport& report, std::vector<std::string>& out)
        : m_load_errors(report.errors), m_report(report), m_out(out) {}

    void check(const LoadedComponent& lc) {
        const TypeInfo& t = lc.component->type();
        for (auto& f : t.fields) {
            if (!holds_bindings(*f.codec)) continue;
            m_prefix = m_report.file(lc) + ": " + m_report.object_path(lc);
            walk(*f.codec, f.locate(lc.component), t.name + "." + f.name);
        }
    }

private:
    static const RecordInfo* binding_record() { return &record_of<Binding>(); }

    // Only fields that can hold a Binding are walked (a long list of
    // references is skipped whole).
    bool holds_bindings(const Codec& c) {
        if (auto it = m_holds.find(&c); it != m_holds.end()) return it->second;
        m_holds[&c] = false;  // a record that holds itself cannot loop
        bool holds = false;
        if (c.record() == binding_record()) holds = true;
        else if (c.kind() == ValueKind::List && c.element()) holds = holds_bindings(*c.element());
        else if (const RecordInfo* r = c.record())
            for (auto& f : r->fields) holds = holds || holds_bindings(*f.codec);
        m_holds[&c] = holds;
        return holds;
    }

    void walk(const Codec& c, void* p, const std::string& label) {
        if (!p) return;
        if (c.record() == binding_record()) {
            const Binding& b = *static_cast<const Binding*>(p);
            std::string where = m_prefix + ": " + label;
            bool target_reported = b.reach == BindingReach::Object && !b.target && reported(where + ".target: ");
            std::string problem = binding_problem(b, target_reported);
            if (!problem.empty()) m_out.push_back(where + ": " + problem);
        } else if (c.kind() == ValueKind::List) {
            for (std::size_t i = 0, n = c.size(p); i < n; ++i)
                walk(*c.element(), c.at(p, i), label + "[" + std::to_string(i) + "]");
        } else if (const RecordInfo* r = c.record()) {
            for (auto& f : r->fields)
                if (holds_bindings(*f.codec)) walk(*f.codec, f.address(p), label + "." + f.name);
        }
    }

    bool reported(const std::string& prefix) const {
        for (auto& e : m_load_errors)
            if (e.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    const std::vector<std::string>& m_load_errors;
    const SceneFileReport& m_report;
    std::vector<std::string>& m_out;
    std::map<const Codec*, bool> m_holds;
    std::string m_prefix;
};

}  // namespace

int validate_scenes(std::vector<std::filesystem::path> files, const std::filesystem::path& assets_dir, std::ostream& out) {
    register_game_types();
    int problems = 0;
    if (files.empty()) {
        auto list = assets_dir / "scenes" / "build.json";
        Engine engine;
        try {
            engine.scenes().register_build_list(list);
            for (auto& e : engine.scenes().entries()) files.push_back(e.file);
        } catch (const std::exception& e) {
            out << e.what() << "\n";
            ++problems;
        }
        for (auto& entry : std::filesystem::directory_iterator(assets_dir / "scenes")) {
            auto p = entry.path();
            if (p.extension() == ".json" && p.filename() != "build.json" &&
                std::find(files.begin(), files.end(), p) == files.end())
                files.push_back(p);
        }
    }
    for (auto& f : files) {
        Engine engine;  // scripts may reach the engine while their fields are read
        Scene scene(f.stem().string());
        SceneFileReport r = load_scene_file(f, scene);
        std::vector<std::string> found = r.errors;
        BindingChecker bindings(r, found);
        for (auto& lc : r.components) bindings.check(lc);
        for (auto& e : found) out << e << "\n";
        problems += int(found.size());
        out << f.string() << ": " << r.objects << " objects, " << (found.empty() ? "ok" : std::to_string(found.size()) + " problems")
            << "\n";
    }
    return problems;
}

bool describe_types(const std::string& only, std::ostream& out) {
    register_game_types();
    bool found = false;
    for (const TypeInfo* t : TypeRegistry::get().all()) {
        if (!only.empty() && t->name != only) continue;
        found = true;
        out << t->name << "\n";
        for (auto& f : t->fields) out << "  field " << f.name << ": " << f.codec->describe() << (f.required ? " (required)" : "") << "\n";
        for (auto& f : t->static_fields) out << "  class field " << f.name << ": " << f.codec->describe() << "\n";
        for (auto& o : t->operations)
            out << "  operation " << o.name << "(" << (o.param == ValueKind::None ? "" : kind_phrase(o.param)) << ")\n";
        for (auto& r : t->routines) out << "  routine " << r.name << "\n";
    }
    return found;
}

}  // namespace hs
