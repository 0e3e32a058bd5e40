// Bindings that reach the live instance of a script type rather than a fixed
// object: one control serving whichever copy is playing.
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/platform_types.h"
#include "platform/scene_file.h"
#include "platform/script_lookup.h"
#include "platform/ui.h"

using namespace hs;
using hs::test::EngineTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// One per level, like the conversations: the latest one woken is the shared one.
struct Talk : Script {
    static Ref<Talk> instance;
    static std::vector<std::string> said;
    void awake() override { instance = this; }
    void Say() { said.push_back(owner()->name()); }
    static void describe(ComponentType<Talk>& t) {
        t.shared_instance("instance", &Talk::instance).operation("Say", &Talk::Say);
    }
};
Ref<Talk> Talk::instance;
std::vector<std::string> Talk::said;

class LiveBindingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        register_platform_types();
        register_component<Talk>("Talk");
        Talk::said.clear();
    }
    SceneFileReport load(const std::string& text) {
        SceneFileReport report;
        scene([&](Scene& s) { report = load_scene_text(text, "t.json", s); });
        return report;
    }
    static constexpr const char* k_scene = R"({ "objects": [
        { "name": "Level0", "active": false, "children": [ { "name": "TalkA", "components": [ { "type": "Talk" } ] } ] },
        { "name": "Level1", "active": false, "children": [ { "name": "TalkB", "components": [ { "type": "Talk" } ] } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Next", "components": [ { "type": "Button", "on_click": [
                { "reach": "live_script", "script": "Talk", "operation": "Say" } ] } ] } ] }
      ] })";
    void show(const char* name, bool shown) { engine->scenes().active_scene()->find(name, true)->set_active(shown); }
    Button* next() { return engine->scenes().active_scene()->find("Canvas/Next", true)->get_component<Button>(); }
};

}  // namespace

TEST_F(LiveBindingTest, SceneFileFormReachesWhicheverCopyIsShown) {
    auto r = load(k_scene);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(next()->on_click.size(), 1u);
    EXPECT_EQ(next()->on_click[0].reach, BindingReach::LiveScript);
    EXPECT_FALSE(next()->on_click[0].target);

    show("Level0", true);
    next()->click();
    show("Level0", false);
    show("Level1", true);
    next()->click();
    // Level 0 shown again: the shared instance (TalkB, woken last) is hidden,
    // so the shown copy answers.
    show("Level1", false);
    show("Level0", true);
    next()->click();
    EXPECT_THAT(Talk::said, ElementsAre("TalkA", "TalkB", "TalkA"));
    EXPECT_EQ(debug_log().count_errors(), 0u);
}

TEST_F(LiveBindingTest, NoShownCopyIsOneLogLineAndTheOtherBindingsStillRun) {
    ASSERT_TRUE(load(k_scene).ok());
    show("Level1", true);
    show("Level1", false);  // woken and shared, but hidden
    Binding fixed;          // a fixed target is reached shown or not, as before
    fixed.target = engine->scenes().active_scene()->find("Level0/TalkA", true);
    fixed.script = "Talk";
    fixed.operation = "Say";
    next()->on_click.push_back(fixed);
    next()->click();
    EXPECT_THAT(Talk::said, ElementsAre("TalkA"));
    EXPECT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains("no shown Talk for the binding"));
}

TEST_F(LiveBindingTest, BadReachIsReportedWithTheField) {
    auto r = load(R"({ "objects": [ { "name": "B", "components": [ { "type": "Button", "on_click": [
        { "reach": "everywhere", "script": "Talk", "operation": "Say" } ] } ] } ] })");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("t.json: B: Button.on_click[0].reach"));
    EXPECT_THAT(r.errors[0], HasSubstr("\"live_script\""));
}

// A call by name that can never be answered (a misspelt type or operation)
// is one line naming both; a registered type with no copy in the scene is a
// quiet skip, as a screen of another scene; the shared instance answers
// even hidden unless a shown one is asked for.
TEST_F(LiveBindingTest, CallsByNameTellAMisspellingFromAnAbsentScript) {
    struct Case {
        const char* type;
        const char* operation;
        const char* line;  // empty: quiet
    } cases[] = {
        {"Tlak", "Say", "call by name: no script type Tlak is registered (called for Say)"},
        {"Talk", "Sya", "call by name: script type Talk has no operation or routine Sya"},
        {"Talk", "Say", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.operation);
        debug_log().clear();
        scene();
        EXPECT_FALSE(call_script(c.type, c.operation));
        EXPECT_EQ(debug_log().count_errors(), *c.line ? 1u : 0u);
        if (*c.line) {
            EXPECT_TRUE(debug_log().contains(c.line));
        }
    }

    ASSERT_TRUE(load(k_scene).ok());
    show("Level1", true);
    show("Level1", false);
    EXPECT_FALSE(call_script("Talk", "Say", Presence::Shown));
    EXPECT_TRUE(call_script("Talk", "Say"));
    EXPECT_THAT(Talk::said, ElementsAre("TalkB"));
    // A binding's misspelt script is named the same way.
    next()->on_click[0].script = "Tlak";
    next()->click();
    EXPECT_TRUE(debug_log().contains("no script type Tlak is registered (called for Say)"));
}
