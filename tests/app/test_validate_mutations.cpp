// `validate` against damage to the real scene files: 200 seeded mutations of
// the scenes as they are in the tree when the test runs (deleted members,
// wrong types, dangling references, truncation, numbers out of range,
// template and include loops, unknown types and fields). Each must give at
// least one problem line naming the file that was damaged, and none may
// crash the validator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/game_types.h"
#include "app/tools.h"
#include "platform/data_folder.h"
#include "platform/reflect.h"

using namespace hs;
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Binary mode keeps the bytes as they are, so writing the result back restores a file exactly. A
// file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The old content is replaced, and the unnamed stream closes at the end of the statement, so a
// validator run right afterwards reads the full text.
void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Every JSON object in the document that `pick` accepts, with its path
// of keys, so a mutation can choose one at random.
void collect(Json& j, const std::function<bool(const Json&)>& pick, std::vector<Json*>& out) {
    // The pointers lead into the document itself. An ordered_json object keeps its members in a
    // vector, so adding or erasing a member can move its neighbours; collect everything first,
    // then change the one picked.
    if (j.is_object() && pick(j)) out.push_back(&j);
    if (j.is_structured())
        for (auto& v : j) collect(v, pick, out);
}

// The contains test must come first: reading a missing key of a const document with [] is not
// allowed. For a value that is not an object, contains is simply false.
bool is_scene_object(const Json& j) { return j.contains("name") && j["name"].is_string(); }
bool is_component(const Json& j) { return j.contains("type") && j["type"].is_string(); }

// The caller must have checked is_component, since the type is read here without a test.
const TypeInfo* type_of_component(const Json& c) { return TypeRegistry::get().find(c["type"].get<std::string>()); }

// A component member that names a field of a plain kind (number, bool,
// text, enum or reference) and holds a plain value.
std::vector<std::string> scalar_fields(const Json& c, bool references_only) {
    std::vector<std::string> out;
    const TypeInfo* t = type_of_component(c);
    if (!t) return out;
    for (auto it = c.begin(); it != c.end(); ++it) {
        // The type selects the component rather than being one of its fields, and enabled is left
        // out as well. Arrays and objects are not plain values.
        if (it.key() == "type" || it.key() == "enabled" || it->is_structured()) continue;
        const FieldInfo* f = t->find_field(it.key());
        if (!f || f->is_static) continue;
        const ValueKind k = f->codec->kind();
        // With references_only, a field counts only if it is a reference written as a name, so a
        // null one is passed over. Otherwise each kind but a record counts.
        if (references_only ? k == ValueKind::Object && it->is_string() : k != ValueKind::Record)
            out.push_back(it.key());
    }
    return out;
}

// What the last mutation changed, for the failure message.
std::string g_changed;

struct Mutation {
    // The label in failure messages and the key under which the summary counts this mutation.
    const char* kind;
    // Changes the document (or, for text-level damage, returns the text);
    // false when the document has nothing this mutation can change.
    std::function<bool(Json& doc, std::string& text, std::mt19937& rng, const std::string& file_name)> apply;
};

template <class T>
T* pick_one(std::vector<T*>& v, std::mt19937& rng) {
    // An empty list gives null without drawing from the generator.
    return v.empty() ? nullptr : v[rng() % v.size()];
}

const std::vector<Mutation>& mutations() {
    // The test takes these in turn by position, so 200 mutations over the ten kinds make 20 of
    // each.
    static const std::vector<Mutation> all = {
        {"deleted name",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> objs;
             // Only the objects are searched, children included, so names inside the templates
             // section are left alone.
             if (doc.contains("objects")) collect(doc["objects"], is_scene_object, objs);
             Json* o = pick_one(objs, rng);
             if (!o || o->contains("template")) return false;  // a template may give the name back
             o->erase("name");
             return true;
         }},
        {"deleted type",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> comps;
             collect(doc, is_component, comps);
             Json* c = pick_one(comps, rng);
             if (!c) return false;
             c->erase("type");
             return true;
         }},
        {"wrong type",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> comps;
             // Only components with at least one plain field are collected, so the remainder taken
             // below never divides by zero.
             collect(doc, [](const Json& j) { return is_component(j) && !scalar_fields(j, false).empty(); }, comps);
             Json* c = pick_one(comps, rng);
             if (!c) return false;
             auto fields = scalar_fields(*c, false);
             const std::string& field = fields[rng() % fields.size()];
             g_changed = (*c)["type"].get<std::string>() + "." + field;
             (*c)[field] = Json{{"wrong", true}};
             return true;
         }},
        {"dangling reference",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> comps;
             collect(doc, [](const Json& j) { return is_component(j) && !scalar_fields(j, true).empty(); }, comps);
             Json* c = pick_one(comps, rng);
             if (!c) return false;
             auto fields = scalar_fields(*c, true);
             (*c)[fields[rng() % fields.size()]] = "No/Such/Object";
             return true;
         }},
        {"truncation",
         [](Json& doc, std::string& text, std::mt19937& rng, const std::string&) {
             text = doc.dump(1);
             // Keeps from a tenth to just under nine tenths: of 1000 characters, 100 to 899
             // remain. The closing brace of the document is therefore cut off, and what is left
             // cannot parse.
             text.resize(text.size() / 10 + rng() % (text.size() * 8 / 10));
             return true;
         }},
        {"huge number",
         [](Json& doc, std::string& text, std::mt19937& rng, const std::string&) {
             std::vector<Json*> objs;
             collect(doc, [](const Json& j) { return is_scene_object(j) || is_component(j); }, objs);
             Json* o = pick_one(objs, rng);
             if (!o) return false;
             // 1e400 is beyond the largest double, about 1.8e308, while -3e300 fits a double but
             // not a float, so the two try different range checks.
             const bool beyond_double = rng() % 2;
             (*o)["position"] = Json::array({"HUGE", 0, 0});
             // A component gets the number in one of its plain fields instead of in position. The
             // placeholder position is an array, so scalar_fields does not offer it. On the early
             // return the document is already changed, but the caller drops it.
             if (is_component(*o)) {
                 auto fields = scalar_fields(*o, false);
                 if (fields.empty()) return false;
                 o->erase("position");
                 (*o)[fields[rng() % fields.size()]] = "HUGE";
             }
             text = doc.dump(1);
             // A Json value cannot hold 1e400 as a finite number, so a marker is written out and
             // then swapped in the text. The 6 characters replaced include both quotes, which
             // leaves a bare number.
             const auto at = text.find("\"HUGE\"");
             text.replace(at, 6, beyond_double ? "1e400" : "-3e300");
             return true;
         }},
        {"template loop",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             if (!doc.contains("objects") || !doc["objects"].is_array()) return false;
             // When the file has no templates, [] adds the member as null, and the next line turns
             // it into an object.
             Json& templates = doc["templates"];
             if (!templates.is_object()) templates = Json::object();
             std::string name = "LoopTemplate";
             if (!templates.empty() && rng() % 2) {  // one of the file's own
                 auto it = templates.begin();
                 std::advance(it, rng() % templates.size());
                 name = it.key();
             } else {
                 templates[name] = Json::object();
             }
             Json& t = templates[name];
             if (!t.is_object()) return false;
             if (!t.contains("children") || !t["children"].is_array()) t["children"] = Json::array();
             // The template now has a child made from the same template, so expanding it would
             // never end.
             t["children"].push_back(Json{{"template", name}, {"name", "Again"}});
             // An object uses the template, so the loop is reached even if nothing else in the
             // file refers to it.
             doc["objects"].push_back(Json{{"template", name}, {"name", "UsesTheLoop"}});
             return true;
         }},
        {"include loop",
         [](Json& doc, std::string&, std::mt19937&, const std::string& file_name) {
             if (!doc.contains("include") || !doc["include"].is_array()) doc["include"] = Json::array();
             // Includes are relative to the folder of the file holding them, so this makes the
             // file include itself.
             doc["include"].push_back("./" + file_name);
             return true;
         }},
        {"unknown type",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> comps;
             collect(doc, is_component, comps);
             Json* c = pick_one(comps, rng);
             if (!c) return false;
             (*c)["type"] = (*c)["type"].get<std::string>() + "_Gone";
             return true;
         }},
        {"unknown field",
         [](Json& doc, std::string&, std::mt19937& rng, const std::string&) {
             std::vector<Json*> comps;
             collect(doc, is_component, comps);
             Json* c = pick_one(comps, rng);
             if (!c) return false;
             (*c)["NoSuchField"] = 1;
             return true;
         }},
    };
    return all;
}

// The damage is done to a copy of the scenes in a temporary folder, so the source tree stays as it
// is even if a run is cut short.
class ValidateMutations : public ::testing::Test {
protected:
    void SetUp() override {
        // The registry must be filled before a mutation runs, because scalar_fields finds no
        // fields for a type it does not know.
        register_game_types();
        m_dir = std::make_unique<DataFolder>(DataFolder::make_temporary());
        m_source = fs::path(HS_SOURCE_DIR) / "assets" / "scenes";
        fs::copy(m_source, m_dir->path() / "scenes", fs::copy_options::recursive);
        for (const auto& e : fs::recursive_directory_iterator(m_dir->path() / "scenes"))
            if (e.path().extension() == ".json" && e.path().filename() != "build.json") m_files.push_back(e.path());
        // A directory is listed in no fixed order. Sorting makes the seeded generator pick the
        // same files on each run over the same tree.
        std::sort(m_files.begin(), m_files.end());
        // The scene a part file belongs to: validate loads the whole scene.
        for (const fs::path& f : m_files) {
            Json doc = Json::parse(read_file(f), nullptr, false);
            // A file that does not parse gives a discarded value here, not an exception, and is
            // skipped. The joined path is normalised so that it equals the entry in m_files; if
            // two files include the same part, the later one in sorted order is kept.
            if (doc.is_object() && doc.contains("include") && doc["include"].is_array())
                for (auto& inc : doc["include"])
                    if (inc.is_string()) m_root_of[(f.parent_path() / inc.get<std::string>()).lexically_normal()] = f;
        }
    }
    void TearDown() override { m_dir->remove_all(); }

    std::pair<int, std::string> validate(const fs::path& file) {
        std::ostringstream out;
        // The map was built before any damage, so a part is still loaded through its scene when
        // the include list itself was changed. Testing with count first keeps [] from adding empty
        // entries.
        const fs::path root = m_root_of.count(file) ? m_root_of[file] : file;
        int problems = validate_scenes({root}, m_dir->path(), out);
        return {problems, out.str()};
    }

    std::unique_ptr<DataFolder> m_dir;
    fs::path m_source;
    std::vector<fs::path> m_files;
    std::map<fs::path, fs::path> m_root_of;
};

}  // namespace

TEST_F(ValidateMutations, EveryDamageToTheRealScenesIsReportedWithItsFile) {
    ASSERT_FALSE(m_files.empty());
    for (const fs::path& f : m_files) {
        auto [problems, out] = validate(f);
        // With a problem already present, a later count above zero would prove nothing about the
        // damage, so the test stops here.
        ASSERT_EQ(problems, 0) << "the scenes in the tree must validate before they are damaged:\n" << out;
    }

    // The standard fixes the sequence of mt19937, and the draws use plain remainders rather than
    // library distributions, so a failure repeats as long as the scenes are unchanged.
    std::mt19937 rng(20240601);
    std::map<std::string, int> reported, tried;
    int done = 0, attempts = 0;
    // A mutation that finds nothing to change costs an attempt but leaves done as it is, so the
    // same kind is tried again with new draws. The limit of 2000 ends the loop if a kind never
    // fits.
    while (done < 200 && attempts < 2000) {
        ++attempts;
        const fs::path& file = m_files[rng() % m_files.size()];
        const Mutation& m = mutations()[done % mutations().size()];
        // Only the wrong type mutation sets this, so without clearing it a later failure would
        // show an old field.
        g_changed.clear();
        const std::string original = read_file(file);
        Json doc = Json::parse(original);
        std::string text;
        if (!m.apply(doc, text, rng, file.filename().string())) continue;
        if (text.empty()) text = doc.dump(1);
        write_file(file, text);
        auto [problems, out] = validate(file);
        // The file is restored before the result is judged, so the next round starts from
        // undamaged scenes whatever the outcome.
        write_file(file, original);
        ++done;
        ++tried[m.kind];

        // A problem line names the damaged file: as the file it is in, or as
        // the file of a template another file uses.
        bool named = false;
        std::istringstream lines(out);
        // The closing count line also starts with a file path, so lines holding " objects, " are
        // left out; otherwise it could pass for a report. The rfind from position 0 tests whether
        // the line starts with the path.
        for (std::string line; std::getline(lines, line);)
            named = named || (line.find(" objects, ") == std::string::npos &&
                              (line.rfind(file.string() + ": ", 0) == 0 || line.find(" of " + file.string() + ")") != std::string::npos));
        // ADD_FAILURE does not end the test, so one run lists each mutation that went unreported.
        if (problems > 0 && named) ++reported[m.kind];
        else ADD_FAILURE() << m.kind << (g_changed.empty() ? "" : " (" + g_changed + ")") << " in " << file
                           << " was not reported with the file named:\n" << out;
    }
    // Fails when the attempts ran out first, which would otherwise pass with fewer mutations
    // tried.
    EXPECT_EQ(done, 200);
    std::string summary;
    int total = 0;
    for (auto& [kind, n] : tried) {
        // A kind that was never reported has no entry yet; [] adds it as 0, so it still shows up
        // in the summary.
        summary += "  " + std::string(kind) + ": " + std::to_string(reported[kind]) + " of " + std::to_string(n) + "\n";
        total += reported[kind];
    }
    std::cout << "mutations reported with the file named: " << total << " of " << done << "\n" << summary;
}
