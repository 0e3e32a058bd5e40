// Scene files: templates, references, and every kind of problem reported
// with the file, the object path and the field, without a crash.
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/platform_types.h"
#include "platform/physics.h"
#include "platform/scene_file.h"
#include "platform/ui.h"

using namespace hs;
using hs::test::EngineTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A record with references of its own, as a car's settings list its wheels.
struct Route {
    // Names read into this list are looked up only after the objects have been made, so until then
    // the loader has to keep hold of the place each reference will be written to, inside a record
    // inside another list.
    std::vector<Ref<GameObject>> stops;
    static void describe(RecordType<Route>& r) { r.field("stops", &Route::stops); }
};

// Gives the loader one field of each kind the tests need: plain values, text, a reference to an
// object, one to a component, a list of references, and records that hold references. Only panel
// is required, so a scene that should load without errors has to give every Holder a panel that
// resolves. A label left out is no error.
struct Holder : Script {
    std::vector<Route> routes;
    int count = 0;
    float speed = 0;
    std::string title;
    Ref<GameObject> panel;
    Ref<Text> label;
    std::vector<Ref<GameObject>> levels;
    // Shared by all Holders and registered through static_field, so the loader knows the name but
    // refuses a value for it on a single object.
    static bool flag;
    static void describe(ComponentType<Holder>& t) {
        // The required() call applies to the field described just before it, here panel. Moving it
        // down a line would make label the required one and change the expected error lists.
        t.field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("title", &Holder::title)
            .field("panel", &Holder::panel)
            .required()
            .field("label", &Holder::label)
            .field("levels", &Holder::levels)
            .field("routes", &Holder::routes)
            .static_field("flag", &Holder::flag);
    }
};
// The class only declares the static member; describe takes its address, so without this
// definition the test would not link.
bool Holder::flag = false;

// Loads scene text given in the test into a new scene and hands back the report, while the fixture
// keeps the scene so that its objects can be inspected. Tests of included or missing files call
// load_scene_file on a scene of their own instead.
class SceneFileTest : public EngineTest {
protected:
    // Type names in a scene are looked up among the registered components. Without the last call
    // each Holder below would be reported as an unknown script type, as "Nope" is.
    void SetUp() override {
        EngineTest::SetUp();
        register_platform_types();
        register_component<Holder>("Holder");
    }
    // Replaces the scene of the previous call, so objects and components found in that one must
    // not be used after a second load. The name t.json only labels the messages; the text comes
    // straight from the argument.
    SceneFileReport load(const std::string& text) {
        m_scene = std::make_unique<Scene>("T");
        return load_scene_text(text, "t.json", *m_scene);
    }
    std::unique_ptr<Scene> m_scene;
};

}  // namespace

// Found by fuzzing: a record member given twice read its list of
// references twice, and the first reading's references were filled in
// later into the list the second one had freed.
TEST_F(SceneFileTest, AMemberGivenTwiceInARecordCountsOnceTheLastOne) {
    // The first "stops" has three entries, one naming no object; the second has two. A clean
    // report shows that "Nowhere" was never looked up, and the size of 2 shows that the lists were
    // not joined into five.
    auto r = load(R"({ "objects": [ { "name": "A" }, { "name": "B" }, { "name": "Panel" },
        { "name": "Ctrl", "components": [ { "type": "Holder", "panel": "Panel",
            "routes": [ { "stops": ["Nowhere", "A", "B"], "stops": ["B", "A"] } ] } ] } ] })");
    // The part after << runs only when the assertion fails, so front() is not called on an empty
    // error list.
    ASSERT_TRUE(r.ok()) << r.errors.front();
    auto* h = m_scene->find("Ctrl", true)->get_component<Holder>();
    ASSERT_EQ(h->routes.size(), 1u);
    ASSERT_EQ(h->routes[0].stops.size(), 2u);
    EXPECT_EQ(h->routes[0].stops[0]->name(), "B");
    EXPECT_EQ(h->routes[0].stops[1]->name(), "A");
}

TEST_F(SceneFileTest, LoadsObjectsTemplatesAndReferences) {
    auto r = load(R"({
      "templates": { "Coin": { "tag": "Coin", "components": [ { "type": "BoxCollider", "is_trigger": true } ] } },
      "objects": [
        { "name": "Canvas", "children": [
            { "name": "Pause", "active": false },
            { "name": "Label", "components": [ { "type": "Text", "text": "hi" } ] } ] },
        { "name": "Level0" }, { "name": "Level1" },
        { "name": "Ctrl", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "type": "Holder", "count": 3, "title": "x", "panel": "Canvas/Pause",
                            "label": "Canvas/Label", "levels": ["Level0", "Level1"] } ] },
        { "template": "Coin", "name": "Coin1", "position": [4, 0, 0],
          "components": [ { "type": "BoxCollider", "size": [2, 1, 2] } ] }
      ] })");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // Children count and templates do not: Canvas, Pause, Label, Level0, Level1, Ctrl and Coin1
    // make 7.
    EXPECT_EQ(r.objects, 7u);
    GameObject* ctrl = m_scene->find("Ctrl", true);
    auto* h = ctrl->get_component<Holder>();
    EXPECT_EQ(h->count, 3);
    // The path leads to an inactive object, so being inactive does not keep a reference from
    // resolving.
    EXPECT_EQ(h->panel->path(), "Canvas/Pause");
    EXPECT_EQ(h->label->text, "hi");
    ASSERT_EQ(h->levels.size(), 2u);
    EXPECT_EQ(h->levels[1]->name(), "Level1");
    EXPECT_NEAR(ctrl->euler_angles().y, 90, 1e-3);
    GameObject* coin = m_scene->find("Coin1", true);
    EXPECT_EQ(coin->tag(), "Coin");
    ASSERT_EQ(coin->components().size(), 1u);  // merged with the template's by type
    // One collider carries both halves of the merge: is_trigger comes from the template, which the
    // object does not mention, and size comes from the object.
    auto* box = coin->get_component<BoxCollider>();
    EXPECT_TRUE(box->is_trigger);
    EXPECT_FLOAT_EQ(box->size.x, 2);
    EXPECT_FALSE(m_scene->find("Pause", true)->active_self());
}

TEST_F(SceneFileTest, EveryProblemIsReportedWithFileObjectAndField) {
    auto r = load(R"({ "objects": [
        { "name": "A", "components": [
            { "type": "Nope" },
            { "type": "Holder", "count": "three", "colour": 1, "panel": "Missing/Path",
              "levels": [1], "flag": true, "label": "B",
              "routes": [ { "stops": ["B", "Gone"] } ] } ] },
        { "name": "B", "wobble": 1, "components": [ { "type": "Holder", "panel": null } ] },
        { "template": "Ghost", "name": "C" },
        { "components": [] }
      ] })");
    // ElementsAre fixes both the number and the order of the lines. Faults met while reading come
    // first, in file order, then references that lead nowhere, then required fields still empty.
    // That is why A's panel appears twice, once as unresolved and once as empty, while B's null
    // panel appears only as empty. An object that cannot be made is named by its index, as
    // objects[2] is although it has a name.
    EXPECT_THAT(r.errors, ElementsAre(
        // members of one component are read in name order
        "t.json: A: unknown script type \"Nope\"",
        "t.json: A: Holder.colour: unknown field \"colour\" of Holder",
        "t.json: A: Holder.count: expected int, got the text \"three\"",
        "t.json: A: Holder.flag: \"flag\" is a class-level field of Holder and cannot be set per object",
        "t.json: A: Holder.levels[0]: expected reference to an object (an object path), got the whole number 1",
        "t.json: B: unknown object member \"wobble\"",
        "t.json: objects[2]: unknown template \"Ghost\"",
        "t.json: objects[3]: object has no \"name\"",
        "t.json: A: Holder.label: reference \"B\" has no Text",
        "t.json: A: Holder.panel: reference \"Missing/Path\" does not resolve to an object",
        "t.json: A: Holder.routes[0].stops[1]: reference \"Gone\" does not resolve to an object",
        "t.json: A: Holder.panel: required field is empty",
        "t.json: B: Holder.panel: required field is empty"));
    // The rest of the file still loaded.
    EXPECT_TRUE(m_scene->find("B", true));
}

TEST_F(SceneFileTest, DamagedFileGivesOneLineWithThePlace) {
    struct Case { const char* text; const char* expected; };
    // The first text is 32 characters long, so column 33 is the place just past its end, where
    // another object was due. The second and third are valid JSON of the wrong shape, so their
    // messages name what is expected instead of a line and column.
    for (Case c : {Case{"{ \"objects\": [ { \"name\": \"A\" }, ", "t.json: line 1, column 33: syntax error"},
                   Case{"[1, 2]", "t.json: a scene file must be a JSON object with \"objects\""},
                   Case{"{ \"objects\": 3 }", "t.json: a scene file needs an \"objects\" list"},
                   Case{"", "t.json: line 1, column 1: syntax error"}}) {
        auto r = load(c.text);
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_THAT(r.errors[0], HasSubstr(c.expected)) << c.text;
    }
    SceneFileReport missing;
    Scene s("M");
    // A file that cannot be opened is reported through the same error list as bad content, under
    // the path the caller gave.
    missing = load_scene_file("/nonexistent/x.json", s);
    EXPECT_THAT(missing.errors, ElementsAre("/nonexistent/x.json: cannot be read"));
}

TEST_F(SceneFileTest, ABadSceneLoadedByNameLogsAndTheGameGoesOn) {
    engine->scenes().register_scene({"Broken", "/nonexistent/broken.json", {}});
    // The scene becomes active even though its file gave it nothing, and the load error goes to
    // the debug log because no report is returned here. The frames at the end show that the engine
    // can run on with such a scene.
    engine->load_scene_now("Broken");
    EXPECT_EQ(engine->scenes().active_scene()->name(), "Broken");
    EXPECT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains("/nonexistent/broken.json: cannot be read"));
    frames(3);
}

// A number no double holds once threw out of the load (and out of the frame
// that loaded the level); it is a line like any other fault now.
TEST_F(SceneFileTest, AHugeNumberInASceneLoadedDuringAFrameIsOneLine) {
    // The process id keeps test runs at the same time from writing to each other's file.
    const auto file = std::filesystem::temp_directory_path() / ("hs_huge_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(file) << "{ \"objects\": [ { \"name\": \"A\", \"position\": [1e400, 0, 0] } ] }";
    engine->scenes().register_scene({"Huge", file, {}});
    // The load is asked for here and has taken place once the two frames have run, unlike
    // load_scene_now, after which the scene can be checked at once.
    engine->scenes().load_scene("Huge");
    frames(2);
    EXPECT_EQ(engine->scenes().active_scene()->name(), "Huge");
    EXPECT_EQ(debug_log().count_errors(), 1u);
    // Column 44 is the first digit of 1e400: the text up to the opening bracket takes 43
    // characters. The largest double is about 1.8e308, so the reader has to stop at the number
    // itself, before any field is known.
    EXPECT_TRUE(debug_log().contains(file.string() + ": line 1, column 44: number out of range (1e400)"))
        << debug_log().lines().back().text;
    frames(3);
    std::filesystem::remove(file);
}

namespace {
// The names run against the alphabet on purpose: a writer that sorted members would put apple
// first and fail the test.
struct Price {
    int zebra = 1;
    std::string apple = "a";
    static void describe(RecordType<Price>& t) { t.field("zebra", &Price::zebra).field("apple", &Price::apple); }
};
}  // namespace

TEST(RecordCodec, WritesMembersInDeclarationOrder) {
    Price p;
    EXPECT_EQ(codec_of<Price>().write_json(&p).dump(), R"({"zebra":1,"apple":"a"})");
    // Two default records check that the list codec writes its elements through the record codec
    // and keeps the same member order in each.
    std::vector<Price> list(2);
    EXPECT_EQ(codec_of<std::vector<Price>>().write_json(&list).dump(), R"([{"zebra":1,"apple":"a"},{"zebra":1,"apple":"a"}])");
}

// A scene split over files: parts see the main file's templates, references
// cross files both ways, and every message names the file it comes from.
TEST_F(SceneFileTest, IncludedFilesArePartsOfOneScene) {
    auto dir = std::filesystem::temp_directory_path() / ("hs_include_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Parts");
    // Paths are taken relative to the test folder, and each file is closed before the call
    // returns, so it is complete when a later load reads it.
    auto write = [&](const std::filesystem::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
    // The panel and the levels name objects that only the parts create. They can resolve only if
    // references wait until the included files have been read too.
    write("Main.json", R"({ "templates": { "Coin": { "tag": "Coin" } },
        "objects": [ { "name": "Ctrl", "components": [ { "type": "Holder", "panel": "Level1/Door",
                                                         "levels": ["Level0", "Level1"] } ] } ],
        "include": ["Parts/Level0.json", "Parts/Level1.json"] })");
    write("Parts/Level0.json", R"({ "objects": [ { "name": "Level0", "children": [ { "template": "Coin", "name": "C" } ] } ] })");
    write("Parts/Level1.json", R"({ "templates": { "Door": { "tag": "Door" } },
        "objects": [ { "name": "Level1", "children": [ { "template": "Door", "name": "Door" } ] },
                     { "name": "Back", "components": [ { "type": "Holder", "panel": "Ctrl" } ] } ] })");
    Scene scene("Main");
    auto r = load_scene_file(dir / "Main.json", scene);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // The count covers all three files: Ctrl, Level0, C, Level1, Door and Back.
    EXPECT_EQ(r.objects, 6u);
    auto* h = scene.find("Ctrl", true)->get_component<Holder>();
    EXPECT_EQ(h->panel->tag(), "Door");
    ASSERT_EQ(h->levels.size(), 2u);
    EXPECT_EQ(scene.find("Level0/C", true)->tag(), "Coin");
    EXPECT_EQ(scene.find("Back", true)->get_component<Holder>()->panel->name(), "Ctrl");

    // Each entry after the first is refused for a different reason, and none of them stops the
    // ones after it from being looked at.
    write("Bad.json", R"({ "objects": [], "include": ["Parts/Broken.json", "Parts/Missing.json", "../Main.json", "Bad.json", 3] })");
    write("Parts/Broken.json", R"({ "objects": [ { "name": "X", "components": [ { "type": "Holder", "panel": "Nowhere" } ] } ] })");
    Scene bad("Bad");
    r = load_scene_file(dir / "Bad.json", bad);
    std::string main = (dir / "Bad.json").string(), part = (dir / "Parts/Broken.json").string();
    // Broken.json is first in the include list, yet its two lines come last: include faults are
    // reported while files are being read, references and required fields only after the whole
    // scene is in.
    EXPECT_THAT(r.errors, ElementsAre(main + ": include \"Parts/Missing.json\" cannot be read",
                                      main + ": include \"../Main.json\" must name a file beside this one or below it",
                                      main + ": include \"Bad.json\" includes itself",
                                      main + ": \"include\" must be a list of file names, got the whole number 3",
                                      part + ": X: Holder.panel: reference \"Nowhere\" does not resolve to an object",
                                      part + ": X: Holder.panel: required field is empty"));
    std::filesystem::remove_all(dir);
}

// ---- bounds: loops, depth, size, numbers, and where includes may lead -------

TEST_F(SceneFileTest, ATemplateThatUsesItselfIsOneLineNamingTheLoop) {
    struct Case {
        const char* name;
        std::string templates;
        const char* expected;
    };
    std::string chain;  // T0 made from T1, ... T19
    // Each template is made from the next and T19 from none, so this chain ends and is no loop. T0
    // to T15 are the 16 allowed in a row; T16 is one too many and is the one named.
    for (int i = 0; i < 20; ++i)
        chain += (i ? ", " : "") + std::string("\"T") + std::to_string(i) + "\": {" +
                 (i < 19 ? "\"template\": \"T" + std::to_string(i + 1) + "\"" : "") + "}";
    // The place shows how far the loader got. A loop through children is found at a child not yet
    // made, so it is given by index, as in A/C/D/#0. A loop through "template" leaves the object
    // itself unmade, hence objects[0]. The names in brackets follow the order of use until one
    // repeats.
    const std::vector<Case> cases = {
        {"its own child", R"("T": { "children": [ { "template": "T", "name": "C" } ] })",
         "t.json: A/#0: template \"T\" uses itself (T > T)"},
        {"a child of a child, through another", R"("T": { "children": [ { "template": "U", "name": "C" } ] },
                   "U": { "children": [ { "name": "D", "children": [ { "template": "T", "name": "E" } ] } ] })",
         "t.json: A/C/D/#0: template \"T\" uses itself (T > U > T)"},
        {"made from itself", R"("T": { "template": "T" })", "t.json: objects[0]: template \"T\" uses itself (T > T)"},
        {"made from one made from it", R"("T": { "template": "U" }, "U": { "template": "T" })",
         "t.json: objects[0]: template \"T\" uses itself (T > U > T)"},
        {"a long chain", chain, "t.json: objects[0]: template \"T16\" is made from more than 16 templates in a row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turning the name into a std::string makes == compare the characters; two const char
        // pointers would be compared by address.
        const std::string first = std::string(c.name) == "a long chain" ? "T0" : "T";
        // Two objects made from the loop: still one line.
        auto r = load("{ \"templates\": { " + c.templates + " }, \"objects\": [ { \"template\": \"" + first +
                      "\", \"name\": \"A\" }, { \"name\": \"After\" }, { \"template\": \"" + first +
                      "\", \"name\": \"B\" } ] }");
        // B is made from the same faulty template as A but adds no second line, so a fault in a
        // much used template does not flood the report.
        ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
        EXPECT_THAT(r.errors[0], HasSubstr(c.expected));
        EXPECT_TRUE(m_scene->find("After", true)) << "the rest of the file loads";
    }
}

namespace {

// Children nested `depth` deep under one root.
std::string nested_scene(int depth) {
    std::string text = "{ \"objects\": [ ";
    // Each pass opens an object and its "children" list, two levels of JSON for one level of
    // children. With the outer object, the "objects" list and Leaf, a depth of 100 gives 203
    // levels, within the reader's 256, so it reaches the scene's own bound of 64.
    for (int i = 0; i < depth; ++i) text += "{ \"name\": \"N\", \"children\": [ ";
    text += "{ \"name\": \"Leaf\" }";
    for (int i = 0; i < depth; ++i) text += " ] }";
    return text + ", { \"name\": \"After\" } ] }";
}

}  // namespace

TEST_F(SceneFileTest, NestingPastTheStatedBoundsIsOneLine) {
    // 10,500 levels (about 250 KB): the file as a whole is refused.
    auto r = load(nested_scene(10500));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("t.json: line 1, column "));
    EXPECT_THAT(r.errors[0], HasSubstr("nested deeper than 256 levels"));

    // 100 levels is JSON the reader takes, but more children than a scene
    // nests: the 64 levels from the root load, the deeper ones do not.
    r = load(nested_scene(100));
    ASSERT_EQ(r.errors.size(), 1u) << r.errors[1];
    std::string path = "N";
    // Builds the path of the deepest object that loads: 64 names joined by 63 slashes.
    for (int i = 1; i < 64; ++i) path += "/N";
    EXPECT_EQ(r.errors[0], "t.json: " + path + ": children nest deeper than 64 levels; the deeper ones are not loaded");
    // The 64 loaded N objects and After make 65. The other 36 N objects and Leaf are dropped.
    EXPECT_EQ(r.objects, 65u);
    EXPECT_TRUE(m_scene->find("After", true));
}

TEST_F(SceneFileTest, TemplatesThatMultiplyStopAtTheObjectLimit) {
    // Each level holds 10 of the next: a million objects from a few lines.
    std::string templates;
    // L0 to L4 each hold ten objects made from the next template, and L5 holds ten plain ones. In
    // full that would be 1 + 10 + 100 and so on up to 1,000,000, or 1,111,111 objects. The tree is
    // only six levels deep below Root, so the depth bound does not step in first.
    for (int i = 0; i < 6; ++i) {
        std::string kids;
        for (int k = 0; k < 10; ++k)
            kids += std::string(k ? ", " : "") + "{ \"name\": \"K\"" +
                    (i < 5 ? ", \"template\": \"L" + std::to_string(i + 1) + "\"" : "") + " }";
        templates += std::string(i ? ", " : "") + "\"L" + std::to_string(i) + "\": { \"children\": [ " + kids + " ] }";
    }
    auto r = load("{ \"templates\": { " + templates + " }, \"objects\": [ { \"template\": \"L0\", \"name\": \"Root\" } ] }");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("t.json: "));
    EXPECT_THAT(r.errors[0], HasSubstr("the scene holds more than 100000 objects; the rest are not loaded"));
    // The limit itself is still allowed: loading stops with exactly 100000 objects made, and they
    // are kept.
    EXPECT_EQ(r.objects, 100000u);
}

TEST_F(SceneFileTest, NumbersThatDoNotFitAreReportedWithThePlace) {
    struct Case {
        const char* members;
        const char* expected;
    };
    // Panel names its own object, so the required field adds no second line. The values pass one
    // bound and fail the next: 1e308 fits a double but not a float, and 18446744073709551615 fits
    // only an unsigned 64-bit number. Read as signed it would become -1, which an int could hold,
    // so the check has to come before such a conversion.
    for (Case c : {
             Case{R"("position": [1e308, 0, 0])", "t.json: A: \"position\": the number 1e+308 is out of range for a float"},
             Case{R"("scale": [1, -3.5e38, 1])", "t.json: A: \"scale\": the number -3.5e+38 is out of range for a float"},
             Case{R"("components": [ { "type": "Holder", "panel": "A", "count": 99999999999 } ])",
                  "t.json: A: Holder.count: the whole number 99999999999 is out of range for an int"},
             Case{R"("components": [ { "type": "Holder", "panel": "A", "count": 18446744073709551615 } ])",
                  "t.json: A: Holder.count: the whole number 18446744073709551615 is out of range for an int"},
             Case{R"("components": [ { "type": "Holder", "panel": "A", "speed": 1e39 } ])",
                  "t.json: A: Holder.speed: the number 1e+39 is out of range for a float"},
             Case{R"("components": [ { "type": "BoxCollider", "size": [1, 1e300, 1] } ])",
                  "t.json: A: BoxCollider.size: the number 1e+300 is out of range for a float"},
             // No double holds it: the file is refused where the number stands.
             Case{"\n  \"position\": [1e400, 0, 0]", "t.json: line 2, column 16: number out of range (1e400)"},
         }) {
        auto r = load(std::string("{ \"objects\": [ { \"name\": \"A\", ") + c.members + " } ] }");
        ASSERT_EQ(r.errors.size(), 1u) << c.members << ": " << ::testing::PrintToString(r.errors);
        EXPECT_EQ(r.errors[0], c.expected);
    }
    // The outermost values that must still load. 3.4028235e38 is slightly more than the largest
    // float, about 3.40282347e38, but rounds to it, so a plain comparison with that maximum would
    // wrongly refuse it. -2147483648 is the lowest int, and also fits a float exactly.
    auto fits = load(R"({ "objects": [ { "name": "A", "position": [3.4028235e38, -2147483648, 0],
        "components": [ { "type": "Holder", "panel": "A", "count": -2147483648, "speed": -3.4028235e38 } ] } ] })");
    EXPECT_TRUE(fits.ok()) << fits.errors.front();
}

// Includes are compared by their real path: "./", a folder that links to
// itself, or a link out of the folder can hide neither a loop nor a way out.
TEST_F(SceneFileTest, IncludesAreFollowedByTheirRealPath) {
    namespace fs = std::filesystem;
    auto dir = fs::temp_directory_path() / ("hs_include_real_" + std::to_string(::getpid()));
    // Links left by a run that did not finish would make create_directory_symlink throw, so the
    // folder is cleared first.
    fs::remove_all(dir);
    fs::create_directories(dir / "Parts");
    // This folder lies beside the test folder, but its path begins with the same characters.
    // Comparing paths as plain text would take it for a place inside.
    const fs::path outside = dir.string() + "_outside";
    fs::create_directories(outside);
    auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(dir / p) << text; };
    // The link points to the folder it stands in, so Parts/again/again/A.json is just another
    // spelling of Parts/A.json.
    fs::create_directory_symlink(dir / "Parts", dir / "Parts" / "again");
    fs::create_directory_symlink(outside, dir / "Parts" / "out");
    std::ofstream(outside / "Secret.json") << R"({ "objects": [ { "name": "Secret" } ] })";
    write("Main.json", R"({ "objects": [ { "name": "M" } ],
        "include": ["./Main.json", "Parts/A.json", "./Parts/A.json", "Parts/again/A.json", "Parts/out/Secret.json"] })");
    write("Parts/A.json", R"({ "objects": [ { "name": "A" } ], "include": ["again/again/A.json", "B.json"] })");
    write("Parts/B.json", R"({ "objects": [ { "name": "B" } ], "include": ["./again/A.json"] })");
    Scene scene("Main");
    auto r = load_scene_file(dir / "Main.json", scene);
    const std::string main = (dir / "Main.json").string(), a = (dir / "Parts/A.json").string(),
                      b = (dir / "Parts/B.json").string();
    // Files are followed depth first, so the lines of A and B come between those of Main. Three
    // cases are told apart: a file naming itself, B naming A while A is still being read, and Main
    // naming A again after it was finished.
    EXPECT_THAT(r.errors, ElementsAre(main + ": include \"./Main.json\" includes itself",
                                      a + ": include \"again/again/A.json\" includes itself",
                                      b + ": include \"./again/A.json\" leads back to " + a + ", which includes it",
                                      main + ": include \"./Parts/A.json\" is already part of this scene; a file is loaded once",
                                      main + ": include \"Parts/again/A.json\" is already part of this scene; a file is loaded once",
                                      main + ": include \"Parts/out/Secret.json\" leads outside this file's folder (through a link, to " +
                                          (outside / "Secret.json").string() + ")"));
    // M, A and B, each made once although A.json is named in six ways.
    EXPECT_EQ(r.objects, 3u);
    EXPECT_FALSE(scene.find("Secret", true));
    fs::remove_all(dir);
    fs::remove_all(outside);
}

// A problem inside a template that a part file uses is named with the part's
// object and the file the template is written in, where it is mended.
TEST_F(SceneFileTest, AProblemInAnotherFilesTemplateNamesThatFile) {
    namespace fs = std::filesystem;
    auto dir = fs::temp_directory_path() / ("hs_include_tpl_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Parts");
    // The template gives no panel and both objects add one to the same Holder, so the bad count is
    // the only fault in each.
    std::ofstream(dir / "Main.json") << R"({ "templates": { "Kid": { "components": [ { "type": "Holder", "count": "many" } ] } },
        "objects": [ { "name": "Here", "template": "Kid", "components": [ { "type": "Holder", "panel": "Here" } ] } ],
        "include": ["Parts/L.json"] })";
    std::ofstream(dir / "Parts/L.json") << R"({ "objects": [ { "name": "Level", "children": [
        { "name": "Kid1", "template": "Kid", "components": [ { "type": "Holder", "panel": "Here" } ] } ] } ] })";
    Scene scene("Main");
    auto r = load_scene_file(dir / "Main.json", scene);
    const std::string main = (dir / "Main.json").string();
    // The count is reported for each object made from the template. Here is in the template's own
    // file, so the file at the start of the line is enough; Kid1 is in another, so its line adds
    // the template and where it is written.
    EXPECT_THAT(r.errors, ElementsAre(main + ": Here: Holder.count: expected int, got the text \"many\"",
                                      (dir / "Parts/L.json").string() + ": Level/Kid1 (template \"Kid\" of " + main +
                                          "): Holder.count: expected int, got the text \"many\""));
    fs::remove_all(dir);
}
