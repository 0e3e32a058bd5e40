// `validate` and the bindings of controls: a binding that names a script the
// target lacks, an operation the script lacks or an argument of the wrong
// kind would fail only when pressed, so validate names each one with the
// file it is written in, the object, the component and the field.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "app/tools.h"
#include "platform/data_folder.h"
#include "platform/reflect.h"
#include "platform/ui.h"

using namespace hs;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A component no validator code knows by name: bindings inside a list of
// records must be found by walking its fields.
struct SequenceStep {
    std::string name;
    // A binding here is reached through the component, its list of steps, the record and then this
    // list, which gives problem paths such as BindingSequencer.steps[1].then[1].
    std::vector<Binding> then;
    static void describe(RecordType<SequenceStep>& t) { t.field("name", &SequenceStep::name).field("then", &SequenceStep::then); }
};

class BindingSequencer : public Component {
public:
    std::vector<SequenceStep> steps;
    // Plain references beside the bindings. The last case fills this with Demo and Door and still
    // expects just two problems, so the walk has to pass over it without a complaint.
    std::vector<Ref<GameObject>> extras;
    // These strings are both the keys the scene JSON uses and the names the expected problem lines
    // print, so renaming one means changing both.
    static void describe(ComponentType<BindingSequencer>& t) {
        t.field("steps", &BindingSequencer::steps).field("extras", &BindingSequencer::extras);
    }
};

// Objects every case can aim at: the demo counter (operations with and
// without arguments, a routine) and a level trigger script (stages).
constexpr const char* k_targets = R"(
    { "name": "Demo", "components": [ { "type": "Text" }, { "type": "DemoCounter", "label": "Demo" } ] },
    { "name": "Door", "components": [ { "type": "Animator" },
                                        { "type": "dooropenthree", "doorhand": "Door", "dooranim": "Door" } ] })";

// Each case writes its scenes into a temporary folder of its own, runs the validator on them in
// this process, and compares the count it returns and the text it prints.
class ValidateBindings : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each case, so the registration is repeated. It has to come before
        // validate, because the scenes name this type only as a string.
        register_component<BindingSequencer>("BindingSequencer");
        m_dir = std::make_unique<DataFolder>(DataFolder::make_temporary());
    }
    // This runs after a failed assertion too, so a failing case still has its folder removed.
    void TearDown() override { m_dir->remove_all(); }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        auto p = m_dir->path() / name;
        // The name may hold a folder, as parts/Panel.json does, and an ofstream does not create
        // folders itself.
        std::filesystem::create_directories(p.parent_path());
        // The unnamed stream is closed at the end of this statement, so the text is written out
        // before the caller validates the file. An existing file of that name is replaced.
        std::ofstream(p) << text;
        return p;
    }
    // Validates one file; the number of problems and everything printed.
    int validate(const std::filesystem::path& file, std::string& out) {
        std::ostringstream o;
        // The scene lies in the temporary folder, while the assets root handed over is the one in
        // the source tree.
        int problems = validate_scenes({file}, std::filesystem::path(HS_SOURCE_DIR) / "assets", o);
        out = o.str();
        return problems;
    }
    // A scene of the targets and a button whose on_click is `binding`.
    std::filesystem::path button_scene(const std::string& binding) {
        // B holds a single binding, so its fault is expected at B: Button.on_click[0]. Each call
        // overwrites the same case.json, so a scene must be validated before the next one is
        // written.
        return write("case.json", std::string(R"({ "objects": [)") + k_targets + R"(,
            { "name": "B", "components": [ { "type": "Button", "on_click": [ )" + binding + " ] } ] } ] }");
    }
    std::unique_ptr<DataFolder> m_dir;
};

}  // namespace

TEST_F(ValidateBindings, NamesThePartFileObjectFieldAndFaultOfEachBadBinding) {
    // Demo is declared here but aimed at from the part, so the references must resolve across the
    // two files. The include path is relative to the folder of main.json.
    auto main = write("main.json", std::string(R"({ "objects": [)") + k_targets + R"( ],
        "include": ["parts/Panel.json"] })");
    // Binding 0 is right; the other three have one fault each: an unknown operation, a script Demo
    // lacks, and text where a whole number is needed.
    auto part = write("parts/Panel.json", R"({ "objects": [ { "name": "Panel", "children": [
        { "name": "Add", "components": [ { "type": "Button", "on_click": [
            { "target": "Demo", "script": "DemoCounter", "operation": "AddAmount", "argument": 2 },
            { "target": "Demo", "script": "DemoCounter", "operation": "Ad" },
            { "target": "Demo", "script": "DemoZone", "operation": "Add" },
            { "target": "Demo", "script": "DemoCounter", "operation": "AddAmount", "argument": "two" } ] } ] } ] } ] })");
    std::string out;
    EXPECT_EQ(validate(main, out), 3);
    std::string p = part.string();
    // The whole output is compared, so a line for the good binding 0, a changed order or an extra
    // message fails. The problems carry the path of the part, where the bindings are written, but
    // the closing line carries that of main.json. Its 4 objects are Demo and Door from main.json,
    // and Panel and Add from the part.
    EXPECT_EQ(out, p + ": Panel/Add: Button.on_click[1]: DemoCounter has no operation \"Ad\"\n" +
                       p + ": Panel/Add: Button.on_click[2]: Demo has no script \"DemoZone\"\n" +
                       p + ": Panel/Add: Button.on_click[3]: DemoCounter.AddAmount takes a whole number, not \"two\"\n" +
                       main.string() + ": 4 objects, 3 problems\n");
}

TEST_F(ValidateBindings, ChecksScriptOperationAndArgumentAsAPressWould) {
    struct Case {
        const char* binding;
        const char* fault;  // empty: the press would work
    };
    // The accepted rows pin the conversions as well: true passes as the whole number of AddAmount
    // and 1 as the number of SetVolume, but 1 does not pass as the true or false of SetActive.
    const Case cases[] = {
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "Add"})", ""},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "Countdown"})", ""},  // a routine
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "Countdown", "argument": 1})",
         "DemoCounter.Countdown takes no argument"},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "AddAmount"})", "DemoCounter.AddAmount needs an argument"},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "AddAmount", "argument": true})", ""},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "SetVolume", "argument": 1})", ""},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "SetVolume", "argument": "loud"})",
         "DemoCounter.SetVolume takes a number, not \"loud\""},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "AddAmount", "argument": {"object": "Door"}})",
         "DemoCounter.AddAmount takes a whole number, not Door"},
        // The control's own value goes in: an operation taking one is needed.
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "SetVolume", "pass_value": true})", ""},
        {R"({"target": "Demo", "script": "DemoCounter", "operation": "Add", "pass_value": true})",
         "DemoCounter.Add takes no argument"},
        {R"({"reach": "live_script", "script": "DemoCounter", "operation": "Add"})", ""},
        {R"({"reach": "live_script", "script": "Martian", "operation": "Add"})", "no script type \"Martian\""},
        {R"({"reach": "live_script", "script": "DemoCounter", "operation": "Fly"})", "DemoCounter has no operation \"Fly\""},
        {R"({"target": "Demo", "operation": "SetActive", "argument": false})", ""},
        {R"({"target": "Demo", "operation": "SetActive", "argument": 1})", "SetActive on Demo needs true or false"},
        {R"({"target": "Demo", "operation": "Add"})", "binding names no script (only SetActive works on the target itself)"},
        {R"({"script": "DemoCounter", "operation": "Add"})", "binding has no target"},
        // A data script answers its stages; the entry stages are not for calling.
        {R"({"target": "Door", "script": "dooropenthree", "operation": "dooropen"})", ""},
        {R"({"target": "Door", "script": "dooropenthree", "operation": "enter"})", "dooropenthree has no operation \"enter\""},
        {R"({"target": "Door", "script": "dooropenthree", "operation": "dooropen", "argument": 1})",
         "dooropenthree.dooropen takes no argument"},
    };
    for (const Case& c : cases) {
        auto f = button_scene(c.binding);
        std::string out;
        int problems = validate(f, out);
        // This looks at the first character, so an empty fault text selects the branch that
        // expects no problem at all.
        if (*c.fault) {
            EXPECT_EQ(problems, 1) << c.binding << "\n" << out;
            // The newline closing the expected text pins the end of the line, so words added after
            // the fault would fail.
            EXPECT_THAT(out, HasSubstr(f.string() + ": B: Button.on_click[0]: " + c.fault + "\n")) << c.binding;
        } else {
            EXPECT_EQ(problems, 0) << c.binding << "\n" << out;
        }
    }
}

TEST_F(ValidateBindings, AnUnresolvedTargetIsReportedOnceByTheLoader) {
    auto f = button_scene(R"({"target": "Nowhere", "script": "DemoCounter", "operation": "Add"})");
    std::string out;
    // The binding check has to stay silent about a target the loader has already reported; a
    // second line for the same mistake would make this 2.
    EXPECT_EQ(validate(f, out), 1) << out;
    EXPECT_THAT(out, HasSubstr(f.string() + ": B: Button.on_click[0].target: reference \"Nowhere\" does not resolve"));
    EXPECT_THAT(out, Not(HasSubstr("binding has no target")));
}

TEST_F(ValidateBindings, FindsBindingsInRecordsOfAnyComponentAndInTemplates) {
    // The faulty binding of the template is written once, in Step, and reaches the scene through
    // the object FromTemplate. In Seq only the last binding is wrong, since Door carries no
    // DemoCounter.
    auto f = write("seq.json", std::string(R"({
        "templates": { "Step": { "components": [ { "type": "BindingSequencer", "steps": [
            { "name": "go", "then": [ { "target": "Demo", "script": "DemoCounter", "operation": "Tick", "argument": "x" } ] } ] } ] } },
        "objects": [)") + k_targets + R"(,
        { "name": "Seq", "components": [ { "type": "BindingSequencer", "extras": ["Demo", "Door"], "steps": [
            { "name": "first", "then": [ { "target": "Demo", "script": "DemoCounter", "operation": "Add" } ] },
            { "name": "second", "then": [ { "target": "Demo", "script": "DemoCounter", "operation": "Add" },
                                          { "target": "Door", "script": "DemoCounter", "operation": "Add" } ] } ] } ] },
        { "template": "Step", "name": "FromTemplate" } ] })");
    std::string out;
    // One problem comes from Seq and one from FromTemplate. The fault in Step is counted for the
    // object made from it and not once more for the template itself.
    EXPECT_EQ(validate(f, out), 2) << out;
    EXPECT_THAT(out, HasSubstr(f.string() + ": Seq: BindingSequencer.steps[1].then[1]: Door has no script \"DemoCounter\"\n"));
    EXPECT_THAT(out, HasSubstr(f.string() + ": FromTemplate: BindingSequencer.steps[0].then[0]: DemoCounter.Tick takes no argument\n"));
}
