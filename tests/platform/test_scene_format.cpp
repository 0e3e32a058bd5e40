// The canonical form of scene files: one layout and order, numbers as the
// fields read them, defaults and template settings left out, templates
// used where they fit, and every case loading exactly as it did.
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/platform_types.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/scene_format.h"
#include "platform/scene_snapshot.h"
#include "platform/ui.h"
#include "platform/visual.h"

using namespace hs;
using hs::test::EngineTest;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The defaults matter to the expected texts: a price of tea at cost 0 is written with its name
// alone, because reading it back gives 0 anyway.
struct ShelfPrice {
    std::string name;
    int cost = 0;
    static void describe(RecordType<ShelfPrice>& t) { t.field("name", &ShelfPrice::name).field("cost", &ShelfPrice::cost); }
};

// A component whose defaults the formatter can compare with: height 1.5, count 0 and size [1, 1]
// vanish from the output unless a template has changed them. Target is not required, so the scenes
// can leave it out.
struct FormatShelf : Script {
    float height = 1.5f;
    int count = 0;
    glm::vec2 size{1, 1};
    std::string title;
    Ref<GameObject> target;
    std::vector<ShelfPrice> prices;
    static void describe(ComponentType<FormatShelf>& t) {
        // The order of these calls is the order in which members are written after "type" and
        // "enabled", whatever order the input had. Changing it changes the expected texts.
        t.field("height", &FormatShelf::height)
            .field("count", &FormatShelf::count)
            .field("size", &FormatShelf::size)
            .field("title", &FormatShelf::title)
            .field("target", &FormatShelf::target)
            .field("prices", &FormatShelf::prices);
    }
};

// The expected text is compared character for character, line breaks and the last newline
// included. The label in what is printed with a failure, since all cases run in one test.
struct Case {
    const char* what;
    const char* input;
    const char* expected;
};

// Each input is a whole scene; the expected text is what the formatter
// writes for it.
const Case k_cases[] = {
    {"members in their fixed order, floats as the shortest text that reads back",
     R"({"objects": [{"components": [{"size": [1.0, 0.30000001192092896], "type": "FormatShelf", "height": 2.50}],
         "position": [1.0, 0, 0.5], "name": "A"}], "name": "T"})",
     "{\n"
     "  \"name\": \"T\",\n"
     "  \"objects\": [\n"
     "    {\"name\": \"A\", \"position\": [1, 0, 0.5], \"components\": [{\"type\": \"FormatShelf\", \"height\": 2.5, \"size\": [1, 0.3]}]}\n"
     "  ]\n"
     "}\n"},
    {"what reads back the same without it is left out, record members too",
     R"({"objects": [{"name": "A", "active": true, "tag": "Untagged", "position": [0, 0, 0], "rotation": [0.0, 0, 0],
         "scale": [1, 1, 1], "components": [{"type": "FormatShelf", "enabled": true, "height": 1.5, "count": 0,
         "title": "", "target": null, "prices": [{"name": "tea", "cost": 0}]}]},
         {"name": "B", "active": false, "components": [{"type": "FormatShelf", "enabled": false, "prices": []}]}]})",
     "{\n"
     "  \"objects\": [\n"
     "    {\"name\": \"A\", \"components\": [{\"type\": \"FormatShelf\", \"prices\": [{\"name\": \"tea\"}]}]},\n"
     "    {\"name\": \"B\", \"active\": false, \"components\": [{\"type\": \"FormatShelf\", \"enabled\": false}]}\n"
     "  ]\n"
     "}\n"},
    {"only float fields lose their point; what the loader refuses stays as written",
     R"({"objects": [{"name": "A", "wobble": 1.0, "components": [
         {"type": "Button", "on_click": [{"target": "A", "operation": "SetScale", "argument": 2.0, "script": "X"}]},
         {"type": "FormatShelf", "count": 3.0, "colour": 1.0}, {"type": "Nope", "b": 1.0, "a": [1.0]}]}]})",
     "{\n"
     "  \"objects\": [\n"
     "    {\"name\": \"A\", \"wobble\": 1.0, \"components\": [\n"
     "      {\"type\": \"Button\", \"on_click\": [{\"target\": \"A\", \"script\": \"X\", \"operation\": \"SetScale\", \"argument\": 2.0}]},\n"
     "      {\"type\": \"FormatShelf\", \"count\": 3.0, \"colour\": 1.0},\n"
     "      {\"type\": \"Nope\", \"a\": [1.0], \"b\": 1.0}\n"
     "    ]}\n"
     "  ]\n"
     "}\n"},
    {"an instance keeps only what differs from its template, a default the template changed included; one of an unknown template stays as written",
     R"({"templates": {"Tall": {"tag": "Shelf", "components": [{"type": "FormatShelf", "height": 3}]}},
         "objects": [{"template": "Tall", "name": "S", "tag": "Shelf", "components": [{"type": "FormatShelf", "height": 3.0, "count": 2}]},
                     {"template": "Tall", "name": "Low", "components": [{"type": "FormatShelf", "height": 1.5}]},
                     {"template": "Tall", "name": "Same", "components": [{"type": "FormatShelf"}]},
                     {"template": "Ghost", "name": "G", "active": true, "components": [{"type": "FormatShelf", "height": 1.5}]}]})",
     "{\n"
     "  \"templates\": {\n"
     "    \"Tall\": {\"tag\": \"Shelf\", \"components\": [{\"type\": \"FormatShelf\", \"height\": 3}]}\n"
     "  },\n"
     "  \"objects\": [\n"
     "    {\"name\": \"S\", \"template\": \"Tall\", \"components\": [{\"type\": \"FormatShelf\", \"count\": 2}]},\n"
     "    {\"name\": \"Low\", \"template\": \"Tall\", \"components\": [{\"type\": \"FormatShelf\", \"height\": 1.5}]},\n"
     "    {\"name\": \"Same\", \"template\": \"Tall\"},\n"
     "    {\"name\": \"G\", \"template\": \"Ghost\", \"active\": true, \"components\": [{\"type\": \"FormatShelf\", \"height\": 1.5}]}\n"
     "  ]\n"
     "}\n"},
    {"an object written in full becomes an instance of a template that fits it, and only then",
     R"({"templates": {"Marker": {"components": [{"type": "Visual", "shape": "marker"}]},
                       "Step": {"components": [{"type": "Visual", "shape": "circle", "size": [0.3, 0.3], "layer": -5}]}},
         "objects": [{"name": "M", "position": [1, 0, 2], "components": [{"type": "Visual", "shape": "marker"}]},
                     {"name": "S", "components": [{"type": "Visual", "shape": "circle", "size": [0.3, 0.3], "layer": 2}]},
                     {"name": "Odd", "components": [{"type": "Visual", "shape": "circle", "size": [0.5, 0.5], "layer": 2}]},
                     {"name": "Two", "components": [{"type": "Visual", "shape": "marker"}, {"type": "FormatShelf"}]}]})",
     "{\n"
     "  \"templates\": {\n"
     "    \"Marker\": {\"components\": [{\"type\": \"Visual\", \"shape\": \"marker\"}]},\n"
     "    \"Step\": {\"components\": [{\"type\": \"Visual\", \"shape\": \"circle\", \"size\": [0.3, 0.3], \"layer\": -5}]}\n"
     "  },\n"
     "  \"objects\": [\n"
     "    {\"name\": \"M\", \"template\": \"Marker\", \"position\": [1, 0, 2]},\n"
     "    {\"name\": \"S\", \"template\": \"Step\", \"components\": [{\"type\": \"Visual\", \"layer\": 2}]},\n"
     "    {\"name\": \"Odd\", \"components\": [{\"type\": \"Visual\", \"shape\": \"circle\", \"size\": [0.5, 0.5], \"layer\": 2}]},\n"
     "    {\"name\": \"Two\", \"components\": [{\"type\": \"Visual\", \"shape\": \"marker\"}, {\"type\": \"FormatShelf\"}]}\n"
     "  ]\n"
     "}\n"},
    {"what does not fit the line wraps: objects by component and child, small components and scalar lists several to a line, larger ones a member per line",
     R"({"objects": [{"name": "Shelves", "position": [10, 0, 20], "components": [
         {"type": "FormatShelf", "title": "A shelf with a long title that fills the line", "size": [2.5, 0.75], "height": 2.25,
          "count": 12, "target": "Shelves/Top"}],
         "children": [{"name": "Top"}, {"name": "Bottom", "components": [{"type": "FormatShelf", "prices": [
           {"name": "tea", "cost": 3}, {"name": "coffee", "cost": 4}, {"name": "cocoa", "cost": 5}, {"name": "lemonade", "cost": 6}]}]}]}],
        "include": ["Parts/Level00.json", "Parts/Level01.json", "Parts/Level02.json", "Parts/Level03.json", "Parts/Level04.json"]})",
     "{\n"
     "  \"objects\": [\n"
     "    {\"name\": \"Shelves\", \"position\": [10, 0, 20], \"components\": [\n"
     "      {\"type\": \"FormatShelf\", \"height\": 2.25, \"count\": 12, \"size\": [2.5, 0.75],\n"
     "        \"title\": \"A shelf with a long title that fills the line\", \"target\": \"Shelves/Top\"}\n"
     "    ], \"children\": [\n"
     "      {\"name\": \"Top\"},\n"
     "      {\"name\": \"Bottom\", \"components\": [\n"
     "        {\n"
     "          \"type\": \"FormatShelf\",\n"
     "          \"prices\": [\n"
     "            {\"name\": \"tea\", \"cost\": 3},\n"
     "            {\"name\": \"coffee\", \"cost\": 4},\n"
     "            {\"name\": \"cocoa\", \"cost\": 5},\n"
     "            {\"name\": \"lemonade\", \"cost\": 6}\n"
     "          ]\n"
     "        }\n"
     "      ]}\n"
     "    ]}\n"
     "  ],\n"
     "  \"include\": [\n"
     "    \"Parts/Level00.json\", \"Parts/Level01.json\", \"Parts/Level02.json\", \"Parts/Level03.json\", \"Parts/Level04.json\"\n"
     "  ]\n"
     "}\n"},
};

// Checks the formatter from two sides: its text against a fixed layout, and the scene that text
// loads into against the scene the input loads into. The second check goes through loaded, which
// turns a scene into JSON that first_difference can compare.
class SceneFormatTest : public EngineTest {
protected:
    // The formatter needs FormatShelf registered to know its field types, order and defaults.
    // Members of an unregistered type such as Nope are only put in name order, and their numbers
    // keep their form, 1.0 staying 1.0.
    void SetUp() override {
        EngineTest::SetUp();
        register_platform_types();
        register_component<FormatShelf>("FormatShelf");
    }
    // The load report is dropped on purpose: several cases hold an unknown field, type or
    // template, and what matters is that the rest loads alike before and after. The snapshot is
    // returned by value, so it outlives the local scene.
    static nlohmann::ordered_json loaded(const std::string& text) {
        Scene scene("T");
        load_scene_text(text, "t.json", scene);
        return snapshot_scene(scene);
    }
};

}  // namespace

TEST_F(SceneFormatTest, WritesTheCanonicalFormThatLoadsTheSame) {
    for (const Case& c : k_cases) {
        SCOPED_TRACE(c.what);
        FormattedScene once = format_scene_text(c.input, "t.json");
        // Unknown members, types and templates do not make formatting fail. They are kept in the
        // text, and reporting them is left to the loader.
        ASSERT_TRUE(once.ok()) << once.errors.front();
        // Two values show the rules at work. 0.30000001192092896 is the float nearest to 0.3, so
        // 0.3 reads back as the same value and is written. The height of 1.5 on "Low" equals the
        // field's default but stays, because its template sets 3 and leaving it out would load 3.
        EXPECT_EQ(once.text, c.expected);
        // The output has to be a fixed point, or formatting a file again would keep changing it.
        // This also covers objects that the first run turned into template instances.
        EXPECT_EQ(format_scene_text(once.text, "t.json").text, once.text) << "a second run changed it";
        // An exact text cannot show that the meaning was kept, for example when "M" loses its
        // Visual and gets the Marker template instead. An empty string means that no difference
        // was found.
        EXPECT_EQ(first_difference(loaded(c.input), loaded(once.text)), "");
    }
}

// A part file sees the templates of the file that includes it, its own
// over them.
TEST_F(SceneFormatTest, PartFilesUseTheTemplatesTheyInherit) {
    // The root defines a Spot of size [1, 1] and the part one of [2, 2], so the result for the
    // part tells which of the two was used.
    FormattedScene root = format_scene_text(
        R"({"templates": {"Marker": {"components": [{"type": "Visual", "shape": "marker"}]},
                          "Spot": {"components": [{"type": "Visual", "shape": "circle", "size": [1, 1], "layer": 3}]}},
            "objects": [], "include": ["Part.json"]})",
        "root.json");
    ASSERT_TRUE(root.ok());
    // The includes are only listed, not opened: no Part.json exists here and the result is still
    // ok. Going through the parts is up to the caller, who passes the templates on as below.
    EXPECT_EQ(root.includes, std::vector<std::string>{"Part.json"});
    FormattedScene part = format_scene_text(
        R"({"templates": {"Spot": {"components": [{"type": "Visual", "shape": "circle", "size": [2, 2], "layer": 3}]}},
            "objects": [{"name": "P", "components": [{"type": "Visual", "shape": "marker"}]},
                        {"name": "S", "components": [{"type": "Visual", "shape": "circle", "size": [2, 2], "layer": 3}]}]})",
        "Part.json", root.templates);
    // The closing brace right after the template name proves that nothing else was left to write.
    // P needs the root's Marker for this. S needs the part's own Spot, since against the root's
    // its size would differ and have to be written.
    EXPECT_THAT(part.text, HasSubstr(R"({"name": "P", "template": "Marker"})"));
    EXPECT_THAT(part.text, HasSubstr(R"({"name": "S", "template": "Spot"})"));
}

TEST_F(SceneFormatTest, ABrokenFileIsNamedWithItsPlaceAndNothingIsWritten) {
    // The comma before the bracket on the second line promises another member, so the parser fails
    // there.
    FormattedScene r = format_scene_text("{\"objects\": [\n  {\"name\": \"A\",]", "Level.json");
    // The text stays empty instead of holding what was read up to the error, so a caller cannot
    // mistake half a scene for a result.
    EXPECT_EQ(r.text, "");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], StartsWith("Level.json: line 2, column"));
    EXPECT_THAT(r.errors[0], HasSubstr("syntax error"));
}

// The check the formatter relies on: any field of any component, or the
// shape of the tree, tells two loads apart, with the object's path.
TEST_F(SceneFormatTest, SnapshotsNameWhereTwoLoadsDiffer) {
    const char* base = R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "FormatShelf"}]}]}]})";
    struct Diff {
        const char* other;
        const char* message;
    };
    // The base leaves height out, yet the message says 1.5: snapshots hold the values in effect,
    // defaults included. The base is the first argument, so its value stands before "against". A
    // missing child is reported at its parent as a count, and a component of another type by its
    // position, not field by field.
    for (Diff d : {Diff{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "FormatShelf", "height": 2}]}]}]})",
                        "A/B: FormatShelf.height 1.5 against 2.0"},
                   Diff{R"({"objects": [{"name": "A", "children": [{"name": "B", "active": false, "components": [{"type": "FormatShelf"}]}]}]})",
                        "A/B: active true against false"},
                   Diff{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Visual"}]}]}]})",
                        "A/B: component 0 is \"FormatShelf\" against \"Visual\""},
                   Diff{R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "FormatShelf"}]}, {"name": "C"}]}]})",
                        "A: 1 objects against 2"}}) {
        SCOPED_TRACE(d.message);
        EXPECT_EQ(first_difference(loaded(base), loaded(d.other)), d.message);
    }
    // The two snapshots come from separate loads, so they must hold nothing that changes from one
    // load to the next.
    EXPECT_EQ(first_difference(loaded(base), loaded(base)), "");
}
