// The level trigger scripts: the table itself, then the stage runner on small
// scenes built in code with one object per field, the real level controller
// and hand slots, and stand-ins for the controllers not built yet.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "family/Game_Controller.h"
#include "platform/engine.h"
#include "platform/data_folder.h"
#include "platform/media.h"
#include "platform/services.h"
#include "platform/scene_file.h"
#include "platform/script_lookup.h"
#include "platform/ui.h"
#include "tests/world/world_fixture.h"
#include "services/AdsManager.h"
#include "world/Hand_objects.h"
#include "world/LevelHost.h"
#include "world/LevelScript.h"
#include "world/Timer.h"

using namespace hs;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// Splits on whitespace. An empty string gives an empty list, so a Step that leaves out `shown` or
// `hidden` simply checks nothing there.
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The day-mode controller, until its folder lands: records what the
// openings and endings ask of it, as the day mode's level host.
class DayControllerStandIn : public Script, public LevelHost {
public:
    // In the order of the calls, so a test can compare the whole sequence as well as count one
    // entry.
    std::vector<std::string> calls;
    // Sitting in the day seat is how scripts reach this object through the LevelHost interface. It
    // is given up again in on_destroy(), so the seat does not keep a reference to a destroyed
    // object.
    void awake() override { take_level_seat(LevelMode::Day, *this); }
    void on_destroy() override { leave_level_seat(LevelMode::Day, *this); }
    void EnableButtons(bool on) { calls.push_back(on ? "buttons on" : "buttons off"); }
    void levelcomplete() { calls.push_back("levelcomplete"); }
    int current_level() const override { return 0; }
    GameObject* current_level_root() const override { return nullptr; }
    // Both ways of completing a level, through the host interface or by the operation's name,
    // leave the same entry, so one count covers the two.
    void level_completed() override { levelcomplete(); }
    void level_failed() override { calls.push_back("failed"); }
    void show_level_buttons(bool shown) override { EnableButtons(shown); }
    static void describe(ComponentType<DayControllerStandIn>& t) {
        t.operation("EnableButtons", &DayControllerStandIn::EnableButtons)
            .operation("levelcomplete", &DayControllerStandIn::levelcomplete);
    }
};

// The car script's parking slider, as the car controller keeps it.
class CarStandIn : public Script {
public:
    // Described as a field below so that scripts and tests can find it by name without knowing
    // this class.
    Ref<Slider> ParkingSlider;
    static void describe(ComponentType<CarStandIn>& t) { t.field("ParkingSlider", &CarStandIn::ParkingSlider); }
};

// Places level scripts straight from their table definitions. launch_scripts() builds the player,
// the hands and the controllers, and place() creates objects for the fields of every script and
// remembers them by script and field name. A test then starts a script with enter(), or a stage
// with press(), lets time pass, and looks the objects up with obj(), anim() or layer().
// script_errors() picks out the log lines that belong to the placed scripts.
class LevelScriptTest : public test::WorldTest {
protected:
    void register_types() override {
        WorldTest::register_types();
        // Stand-ins only while the real ones are not registered.
        if (!TypeRegistry::get().find("ZombieManager")) register_component<DayControllerStandIn>("ZombieManager");
        // Takes the real controller's registered name, because the level scripts and the slider
        // test look the type up by that name.
        if (!TypeRegistry::get().find("Car_Controller")) register_component<CarStandIn>("Car_Controller");
    }

    // The ad manager reads its settings from the game's own assets.
    void prepare_assets(DataFolder& a) override {
        a.write_text("settings/AdSetting.json", DataFolder(HS_SOURCE_DIR "/assets").read_text("settings/AdSetting.json").value());
    }

    // The player (tag "Player") with its hand slots, the level controller,
    // a day-mode controller when `day` says so, and the named scripts with
    // one object per field: each object starts in the state opposite to the
    // first thing its script does to it, so every switch shows.
    void launch_scripts(const std::vector<std::string>& names, bool day = false,
                        std::function<void(Scene&)> more = {}) {
        // The order matters: player, hands and controllers come first, then the scripts, then
        // `more`, so everything a script may look for at its start is there before the first
        // frame.
        launch([=, this](Scene& s) {
            walker = s.create_object("Walker");
            walker->set_tag("Player");
            GameObject* model = s.create_object("Model", walker);
            hands = model->add_component<Hand_objects>();
            // Every slot gets an object of its own, hidden and called "Hand_" plus the slot name.
            // The CookiesPick test relies on those names.
            for (const char* n : {"SoupBowl", "Cookies", "Cake", "petfood", "book", "cane", "destbin", "newspaper",
                                  "sickBoy"}) {
                GameObject* o = s.create_object(std::string("Hand_") + n, model);
                o->set_active(false);
                *hands->slot(n) = o;
            }
            gc = s.create_object("GameController")->add_component<Game_Controller>();
            gc->EmptyPanel = s.create_object("EmptyPanel");
            gc->EmptyPanel->set_active(false);
            if (day) {
                const TypeInfo* t = TypeRegistry::get().find("ZombieManager");
                day_controller = dynamic_cast<DayControllerStandIn*>(s.create_object("DayController")->add_component(*t));
            }
            for (auto& n : names) place(s, n);
            if (more) more(s);
        });
        // The scripts' own first frame. Timelines with Entry::FirstFrame count their seconds from
        // here.
        frames(1);
    }

    // The ASSERT lines leave only this function, so a name missing from the registry fails the
    // test but does not stop the caller.
    void place(Scene& s, const std::string& name) {
        const TypeInfo* type = TypeRegistry::get().find(name);
        ASSERT_TRUE(type) << name;
        auto* script = dynamic_cast<LevelScript*>(s.create_object(name)->add_component(*type));
        ASSERT_TRUE(script) << name;
        // Stored before the fields are made, so enter(), press() and script_errors() can find the
        // script by name.
        scripts[name] = script;
        const LevelScriptDef& def = script->definition();
        GameObject* root = s.create_object(name + "_fields");
        // Every field has its own x, so no two fields share a position: the first is at (1, 0, 2),
        // the third at (3, 0, 6). A check that one object was moved to another therefore cannot
        // pass by chance. The entries of one list do share a place.
        float x = 0;
        for (const LevelScriptField& f : def.fields) {
            x += 1;
            auto make = [&](const std::string& n) {
                GameObject* o = s.create_object(n, root);
                o->set_position({x, 0, 2 * x});
                // Keyed by the field's name at creation. Renaming the object, or clearing the
                // script's field later, does not affect this lookup.
                objects[name][n] = o;
                return o;
            };
            if (f.is<Ref<GameObject>>()) {
                GameObject* o = make(f.name);
                *script->field<Ref<GameObject>>(f.name) = o;
                // Starts shown only if the first thing the table does is hide it. An object that
                // is first shown, or not switched at all, starts hidden.
                o->set_active(first_switch(def, f.name) == LevelAction::Hide);
                // Only fields that some layer action names get a Canvas. It starts on if it is to
                // be switched off first, otherwise off; a field that is only tested by
                // StopWhenLayerOn thus starts off and lets the stage run.
                if (auto layer = first_layer(def, f.name)) o->add_component<Canvas>()->set_enabled(*layer == LevelAction::LayerOff);
                // For the stages that act on a child of the field's object, such as the one in
                // dancecutscene.
                s.create_object(f.name + "_child", o);
            } else if (f.is<std::vector<Ref<GameObject>>>()) {
                auto& list = *script->field<std::vector<Ref<GameObject>>>(f.name);
                // Three entries, so that a stage that switched only the first would be noticed.
                // They are found as the field name plus an index: barrier0, barrier1, barrier2.
                for (int i = 0; i < 3; ++i) {
                    GameObject* o = make(f.name + std::to_string(i));
                    o->set_active(first_switch(def, f.name) == LevelAction::HideAll);
                    list.push_back(o);
                }
            } else if (f.is<Ref<Animator>>()) {
                *script->field<Ref<Animator>>(f.name) = make(f.name)->add_component<Animator>();
            } else if (f.is<Ref<AudioSource>>()) {
                *script->field<Ref<AudioSource>>(f.name) = make(f.name)->add_component<AudioSource>();
            } else if (f.is<Ref<Image>>()) {
                *script->field<Ref<Image>>(f.name) = make(f.name)->add_component<Image>();
            }
        }
    }

    // Searches in the order of the table, stage by stage, and returns the kind of the first action
    // that is one of `kinds` and names the field. Empty if there is none. Table order is taken as
    // running order; delays are not looked at.
    static std::optional<LevelAction> first_of(const LevelScriptDef& def, const std::string& field,
                                               std::initializer_list<LevelAction> kinds) {
        for (auto& st : def.stages)
            for (auto& a : st.actions)
                if (std::find(kinds.begin(), kinds.end(), a.kind) != kinds.end() &&
                    std::find(a.fields.begin(), a.fields.end(), field) != a.fields.end())
                    return a.kind;
        return std::nullopt;
    }
    static LevelAction first_switch(const LevelScriptDef& def, const std::string& field) {
        auto k = first_of(def, field, {LevelAction::Show, LevelAction::Hide, LevelAction::ShowIfSet,
                                       LevelAction::HideIfSet, LevelAction::ShowAll, LevelAction::HideAll});
        // place() compares with Hide alone, so the optional form is turned into it. Without this,
        // an object first touched by HideIfSet would start hidden and its switch would not show.
        if (k == LevelAction::HideIfSet) return LevelAction::Hide;
        // For a field without any switch, Show makes place() start the object hidden.
        return k.value_or(LevelAction::Show);
    }
    static std::optional<LevelAction> first_layer(const LevelScriptDef& def, const std::string& field) {
        // StopWhenLayerOn changes nothing, but it reads the layer, so the field needs a Canvas as
        // well.
        return first_of(def, field, {LevelAction::LayerOn, LevelAction::LayerOff, LevelAction::StopWhenLayerOn});
    }

    GameObject* obj(const std::string& script, const std::string& name) {
        // A name that was not created gives null here, and the expectation below reports it
        // together with the script's name.
        GameObject* o = objects[script][name];
        EXPECT_TRUE(o) << script << " has no object " << name;
        return o;
    }
    Animator* anim(const std::string& script, const std::string& name) { return obj(script, name)->get_component<Animator>(); }
    // Meant for fields with a layer action, since place() gives no Canvas to the others.
    Canvas* layer(const std::string& script, const std::string& name) { return obj(script, name)->get_component<Canvas>(); }
    GameObject* slot(const char* n) { return hands->slot(n)->get(); }

    void enter(const std::string& script, GameObject* other = nullptr) {
        // `script` has to be one that place() has already added; the handler is called on that
        // instance.
        LevelScript* s = scripts[script];
        // Without a second argument it is the walker, tagged "Player", that enters.
        GameObject& o = other ? *other : *walker;
        engine().guarded(s, "on_trigger_enter", [&] { s->on_trigger_enter(o); });
    }
    void leave(const std::string& script, GameObject* other = nullptr) {
        LevelScript* s = scripts[script];
        GameObject& o = other ? *other : *walker;
        engine().guarded(s, "on_trigger_exit", [&] { s->on_trigger_exit(o); });
    }
    void press(const std::string& script, const std::string& stage) {
        // Runs a stage by its name, the way a button's binding names an operation.
        engine().call_operation(*scripts[script], stage);
    }
    // Only the error lines of the scripts under test.
    std::string script_errors() const {
        std::string out;
        // A line belongs to a script if it begins with the script's name and a dot. The dot
        // matters: without it, lines of wakechildeight1 would also count for wakechildeight. Other
        // errors in the log are left out on purpose.
        for (auto& l : debug_log().lines())
            if (l.level == LogLevel::Error)
                for (auto& [n, s] : scripts)
                    if (l.text.rfind(n + ".", 0) == 0) out += l.text + "\n";
        return out;
    }

    GameObject* walker = nullptr;
    Hand_objects* hands = nullptr;
    Game_Controller* gc = nullptr;
    DayControllerStandIn* day_controller = nullptr;
    // Filled by place() only. A scene built from a file leaves both maps empty.
    std::map<std::string, LevelScript*> scripts;
    std::map<std::string, std::map<std::string, GameObject*>> objects;
};

// ---- the table -------------------------------------------------------------------

TEST(LevelScriptTable, HoldsExactlyTheSeventySevenScripts) {
    const std::set<std::string> expected = {
        "Level1sceneof", "leveltwocutscenestart", "Leveltwopaper", "levelthreecutsceneoff", "levelthreejarpick",
        "Levelcomp", "levelfourstartscene", "caractivelevelfour", "levelfivestart", "fivebacktocar", "completefive",
        "Caractivesix", "levelsixend", "activeplayerseven", "facecleanseven", "sevencutscene", "dresschangeseven",
        "levelsevenendscene", "leveleightcutscene", "wakechildeight", "wakechildeight1", "levelninestart",
        "levelninefacewash", "nineboycuboard", "dresspicknine", "girldresschangenine", "boysitnine", "levelnineend",
        "Leveltenstart", "Cookiespickten", "dadfooddrop1", "levelevelvenstart", "elevencontrolsoff", "elevencarark",
        "elevendoctorcutscene", "levelelevenchildpick", "levelelevenbacktohome", "elevencomplete",
        "Leveltwelvestart", "leveltwelveend", "Levelthirteenstart", "fourteenstartscene", "Levelfourteensatrtscene",
        "Leveltwentystart", "AskForBreakfast", "cookingfood", "dadbreakfastmake", "dadfooddrop", "doortrigger",
        "dooropenhouse", "dooropenthree", "danceroomdoor", "cuboardoor", "bookpick", "girlbagpick", "Boybagpick",
        "catcherpick", "dustbinpick", "newspaperpicktrigger", "newspaperdrop", "momtalkscene", "boycarenterscene",
        "dancecutscene", "endscenestart", "snakehit", "Carsittdriving", "entercarforschool", "pickchildfromschool",
        "girlcarscene", "levelcomplete", "bookshop", "cashiertrig", "drivingschool", "Talktoinstructor",
        "drivingtestend", "Clothsstartscene", "Clothwashstart"};
    // A name typed twice would vanish in the set, so the count is checked before the set is used
    // as the yardstick.
    ASSERT_EQ(expected.size(), 77u);
    // A sorted vector instead of a set, so that a script listed twice in the table makes the
    // comparison fail. The set already yields its names in the same order.
    std::vector<std::string> listed;
    for (auto& d : level_script_table()) listed.push_back(d.name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, std::vector<std::string>(expected.begin(), expected.end()));
    // No slot check is handed over here; the next test passes one of its own.
    EXPECT_THAT(check_level_script_table(level_script_table(), nullptr), IsEmpty());
}

// One small definition holds five mistakes: an undeclared field, an object used where Play needs
// an animator, a schedule to a missing stage, an unknown hand slot and a field nobody uses.
TEST(LevelScriptTable, CheckFindsTheMistakesATableCanHold) {
    LevelScriptDef d;
    d.name = "broken";
    d.fields = {{"used"}, {"spare"}, {"anim"}};  // objects
    d.stages = {{"enter", {{LevelAction::Show, {"used", "ghost"}, ""},
                           {LevelAction::Play, {"anim"}, "Wash"},
                           {LevelAction::Schedule, {}, "nowhere", 2},
                           {LevelAction::SlotOn, {"pocket"}, ""}}}};
    // Stands in for the hand slots: every name exists except "pocket".
    auto problems = check_level_script_table({d}, [](std::string_view s) { return s != "pocket"; });
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_THAT(all, HasSubstr("field ghost is not declared"));
    EXPECT_THAT(all, HasSubstr("field anim has the wrong kind"));
    EXPECT_THAT(all, HasSubstr("no stage nowhere"));
    EXPECT_THAT(all, HasSubstr("no hand slot pocket"));
    EXPECT_THAT(all, HasSubstr("field spare is declared but never used"));
    // An exact count, so a false complaint about "used", or one mistake reported twice, would also
    // fail.
    EXPECT_EQ(problems.size(), 5u) << all;
}

// ---- timelines -------------------------------------------------------------------

enum class Entry { Enter, FirstFrame };

// A moment in a timeline and what must hold then. What a row leaves out is not checked. The rows
// name members in braces, and such names must follow the order of declaration, so moving a member
// here can break them.
struct Step {
    // Counted from the entry and not from the previous step, so the values must not go down within
    // a timeline.
    double at = 0;  // seconds after the entry
    std::string press = {};  // a stage pressed at that moment, before the checks
    // Field names separated by spaces, split by words().
    std::string shown = {}, hidden = {}, layers_on = {}, layers_off = {};
    std::vector<std::pair<std::string, std::string>> plays = {};  // field, state last played
    std::vector<std::pair<std::string, std::string>> placed = {};  // field, at the position of field
    std::vector<std::pair<std::string, float>> fills = {};
    // -1 leaves it unchecked, which keeps "not asked" apart from "must still be running".
    int completed = -1;      // Game_Controller: 1 over, 0 still running
    int day_completed = -1;  // ZombieManager.levelcomplete calls
};

struct Timeline {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique among the rows.
    const char* label;
    std::string script;
    // Enter sends the walker in at time zero; FirstFrame is for scripts that start by themselves
    // when the scene does.
    Entry entry;
    std::vector<Step> steps;
};

// GoogleTest finds this by its name and prints the label when a row fails, in place of a dump of
// the structure's bytes.
void PrintTo(const Timeline& t, std::ostream* os) { *os << t.label; }

// Joins the scene fixture with the row as parameter, so every row runs in a fresh scene.
class LevelScriptTimeline : public LevelScriptTest, public ::testing::WithParamInterface<Timeline> {};

TEST_P(LevelScriptTimeline, SwitchesOnTime) {
    const Timeline& tl = GetParam();
    // The day controller is there for every row, since some scripts report their ending to it
    // instead of to Game_Controller.
    launch_scripts({tl.script}, true);
    if (tl.entry == Entry::Enter) enter(tl.script);
    const std::string& s = tl.script;
    double now = 0;
    for (const Step& st : tl.steps) {
        // Converts the gap to whole frames at 60 per second. The 0.5 rounds to the nearest: 4 -
        // 3.9 may come out a hair under 0.1, and cutting 5.999 down to 5 would leave the row one
        // frame behind from there on.
        frames(int((st.at - now) * 60 + 0.5));
        now = st.at;
        SCOPED_TRACE(testing::Message() << "at " << st.at << " s");
        // The press comes before the checks of the same step, so they already see what the stage
        // does at once.
        if (!st.press.empty()) press(s, st.press);
        for (auto& n : words(st.shown)) EXPECT_TRUE(obj(s, n)->active_self()) << n << " shown";
        for (auto& n : words(st.hidden)) EXPECT_FALSE(obj(s, n)->active_self()) << n << " hidden";
        for (auto& n : words(st.layers_on)) EXPECT_TRUE(layer(s, n)->enabled()) << n << " layer on";
        for (auto& n : words(st.layers_off)) EXPECT_FALSE(layer(s, n)->enabled()) << n << " layer off";
        // An empty state means that nothing has been played yet, as for dooranim before the door
        // opens.
        for (auto& [n, state] : st.plays) EXPECT_EQ(anim(s, n)->state, state) << n;
        // An exact comparison works because the position is copied, not computed.
        for (auto& [what, where] : st.placed) EXPECT_EQ(obj(s, what)->position(), obj(s, where)->position()) << what;
        for (auto& [n, fill] : st.fills)
            EXPECT_FLOAT_EQ(obj(s, n)->get_component<Image>()->fill_amount(), fill) << n;
        if (st.completed >= 0) {
            EXPECT_EQ(gc->GameOver, st.completed == 1) << "level completed";
        }
        if (st.day_completed >= 0) {
            // Counted and not merely found, so a level completed twice fails too.
            EXPECT_EQ(std::count(day_controller->calls.begin(), day_controller->calls.end(), "levelcomplete"),
                      st.day_completed);
        }
    }
    EXPECT_EQ(script_errors(), "");
}

// Rows look shortly before a change and again when it is due. For momtalkscene, cam4 is still on
// at 11.9 s and the player is back at 12 s, so the change has to fall in the six frames between.
// In doortrigger the stage is pressed at 1 s and the leaf moves two seconds later, at 3 s. The two
// wakechildeight scripts share their scene up to 6 s; only the second goes on to complete the
// level, at 9 s, while the first is still running at 15 s.
INSTANTIATE_TEST_SUITE_P(Rows, LevelScriptTimeline, ::testing::Values(
    Timeline{"momtalkscene_hands_back_at_12s", "momtalkscene", Entry::Enter, {
        {.at = 0, .shown = "cam1 image1 playermom1 son1 foot2", .hidden = "playeroff playercamoff playermom2 partioff foot1",
         .layers_off = "playercontrol"},
        {.at = 11.9, .shown = "cam4 image4", .hidden = "playermom playermomcam", .layers_off = "playercontrol"},
        {.at = 12, .shown = "playermom playermomcam", .hidden = "cam4 image4 playermom1 son1",
         .layers_on = "playercontrol", .placed = {{"playermomp", "newposformom"}}}}},
    Timeline{"AskForBreakfast_two_lines_at_10s_all_gone_at_14s", "AskForBreakfast", Entry::Enter, {
        {.at = 10, .shown = "image5 cam5 image6 cam6"},
        {.at = 13.9, .shown = "image7 cam1 image5 cam5", .hidden = "playeroff playercam"},
        {.at = 14, .shown = "playeroff playercam kitchenparti",
         .hidden = "image1 image2 image3 image4 image5 image6 image7 cam1 cam2 cam3 cam4 cam5 cam6 dummymom"}}},
    Timeline{"Talktoinstructor_hands_over_to_the_car_at_18s", "Talktoinstructor", Entry::Enter, {
        {.at = 0, .shown = "image1 cam1 motherdummy dri", .hidden = "playeroff playercam parkingbarrier",
         .layers_off = "playercontrol"},
        {.at = 17.9, .shown = "image6 cam6 motherdummy", .hidden = "carcam carcontrols"},
        {.at = 18, .shown = "carcam carcontrols", .hidden = "image6 cam6 instruc motherdummy"}}},
    Timeline{"wakechildeight_leaves_the_level_running", "wakechildeight", Entry::Enter, {
        {.at = 6, .shown = "playercam player girl2", .hidden = "cam2on image2on", .completed = 0},
        {.at = 15, .completed = 0}}},
    Timeline{"wakechildeight1_completes_9s_after_entry", "wakechildeight1", Entry::Enter, {
        {.at = 6, .shown = "playercam player", .hidden = "cam2on image2on", .completed = 0},
        {.at = 8.9, .completed = 0},
        {.at = 9, .completed = 1}}},
    Timeline{"Level1sceneof_camofff_at_1s", "Level1sceneof", Entry::FirstFrame, {
        {.at = 1, .press = "camofff", .shown = "objpanel", .hidden = "camoff skipbtn pausebt"},
        {.at = 2.9, .hidden = "pausebt"},
        {.at = 3, .shown = "objpanel pausebt", .hidden = "camoff skipbtn"}}},
    Timeline{"levelsixend_fade_covers_8s", "levelsixend", Entry::Enter, {
        {.at = 3.9, .shown = "parkimage", .hidden = "fadepanel motherplayer", .layers_off = "playercontrols"},
        {.at = 4, .shown = "fadepanel playerccam motherplayer", .hidden = "parkimage carcontrols carcamof",
         .layers_on = "playercontrols", .placed = {{"player", "positionnew"}}},
        {.at = 11.9, .shown = "fadepanel"},
        {.at = 12, .hidden = "fadepanel"}}},
    Timeline{"pickchildfromschool_barriers_go_at_4s", "pickchildfromschool", Entry::Enter, {
        {.at = 3.9, .shown = "scenestart parkinghome panel barrier0 barrier1 barrier2", .hidden = "carcam carcontrol homedir"},
        {.at = 4, .shown = "carcam carcontrol homedir", .hidden = "scenestart panel barrier0 barrier1 barrier2"}}},
    Timeline{"doortrigger_prompt_then_door_2s_later", "doortrigger", Entry::Enter, {
        {.at = 0, .shown = "doorhand cubeoff"},
        {.at = 1, .press = "dooropen", .hidden = "doorhand cubeoff", .plays = {{"playeranim", "Pick_Mid"}, {"dooranim", ""}}},
        {.at = 2.9, .plays = {{"dooranim", ""}}},
        {.at = 3, .plays = {{"dooranim", "DoorInside"}}}}},
    Timeline{"snakehit_empty_at_2s_complete_at_4s", "snakehit", Entry::Enter, {
        {.at = 0, .press = "Hitsnake", .hidden = "sankehand", .plays = {{"playernim", "Hit_Attack"}},
         .fills = {{"snakehealth", 1}}},
        {.at = 1.9, .fills = {{"snakehealth", 1}}},
        {.at = 2, .fills = {{"snakehealth", 0}}, .day_completed = 0},
        {.at = 3.9, .day_completed = 0},
        {.at = 4, .fills = {{"snakehealth", 0}}, .day_completed = 1}}},
    Timeline{"Leveltwelvestart_without_an_ad_manager", "Leveltwelvestart", Entry::FirstFrame, {
        {.at = 2.9, .shown = "sceneoff", .hidden = "player playercam objpanel caron pausebtn"},
        {.at = 3, .shown = "player playercam objpanel caron pausebtn", .hidden = "sceneoff",
         .placed = {{"player", "playernewpos"}}},
        {.at = 4, .press = "objpaneoff", .layers_on = "playercontrols", .layers_off = "objpanel"}}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- entries -------------------------------------------------------------------

TEST_F(LevelScriptTest, OnlyThePlayerTagEntersOrLeaves) {
    launch_scripts({"levelthreejarpick", "bookpick"});
    GameObject* hand = engine().scenes().active_scene()->create_object("Hand");
    hand->set_tag("Hand");
    GameObject* lower = engine().scenes().active_scene()->create_object("Other");
    lower->set_tag("player");  // tags are compared exactly
    // Neither object may set anything off: jarhand starts hidden and bookhide starts shown, so a
    // wrongly accepted entry would change both.
    for (GameObject* o : {hand, lower}) {
        enter("levelthreejarpick", o);
        enter("bookpick", o);
    }
    EXPECT_FALSE(obj("levelthreejarpick", "jarhand")->active_self());
    EXPECT_TRUE(obj("bookpick", "bookhide")->active_self());
    EXPECT_FALSE(slot("book")->active_self());

    enter("levelthreejarpick");
    EXPECT_TRUE(obj("levelthreejarpick", "jarhand")->active_self());
    // The exit checks the tag as well, so a hand passing through cannot take the prompt from a
    // player who is still inside.
    leave("levelthreejarpick", hand);
    EXPECT_TRUE(obj("levelthreejarpick", "jarhand")->active_self()) << "a hand leaving does not hide the prompt";
    leave("levelthreejarpick");
    EXPECT_FALSE(obj("levelthreejarpick", "jarhand")->active_self());
}

TEST_F(LevelScriptTest, SecondEntryStartsASecondChain) {
    launch_scripts({"momtalkscene"});
    enter("momtalkscene");
    seconds(1.5);
    // Comes while the first chain is under way. It must neither be ignored nor restart that chain.
    enter("momtalkscene");
    seconds(10.5);  // 12 s after the first entry
    GameObject* mom = obj("momtalkscene", "playermom");
    EXPECT_TRUE(mom->active_self());
    // Undoes the first hand-over by hand, so that only a second one can show the player again. It
    // is due 13.5 s after the first entry, and the checks fall at 13.4 and 13.5 s.
    mom->set_active(false);
    seconds(1.4);
    EXPECT_FALSE(mom->active_self());
    seconds(0.1);  // 12 s after the second entry
    EXPECT_TRUE(mom->active_self()) << "the second chain hands over again";
}

TEST_F(LevelScriptTest, EmptyRequiredFieldStopsItsStageWithOneLine) {
    launch_scripts({"momtalkscene"});
    *scripts["momtalkscene"]->field<Ref<GameObject>>("cam2") = nullptr;
    enter("momtalkscene");
    seconds(3);
    // image1 came on at the entry, so finding it hidden means that scenetwo had begun and hidden
    // it before it met the empty cam2.
    EXPECT_FALSE(obj("momtalkscene", "image1")->active_self()) << "the steps before the empty field ran";
    EXPECT_FALSE(obj("momtalkscene", "image2")->active_self()) << "the rest of the stage is dropped";
    const std::string errs = script_errors();
    EXPECT_THAT(errs, HasSubstr("momtalkscene.scenetwo"));
    EXPECT_THAT(errs, HasSubstr("momtalkscene.cam2"));
    // A single line names both the stage and the field; the steps that are dropped add none of
    // their own.
    EXPECT_EQ(std::count(errs.begin(), errs.end(), '\n'), 1);
    seconds(10);
    EXPECT_FALSE(obj("momtalkscene", "cam3")->active_self()) << "nothing further was scheduled";
}

// ---- scene files, buttons, addressing by name ------------------------------------

TEST_F(LevelScriptTest, ASceneFileBindsTheRowsFieldsAndAButtonRunsAStage) {
    // Lives outside the builder, which fills it through the reference, so the load errors can be
    // read once the scene is running.
    SceneFileReport report;
    launch([&](Scene& s) {
        // Objects are named by plain name or by path, as in "Canvas/DoorHand". The Talk object is
        // wrong on purpose: it has a field that does not exist, camera1, and lacks required ones
        // such as cam2. The door is complete and so must not appear in the report.
        report = load_scene_text(R"({"objects": [
          {"name": "Walker", "tag": "Player"},
          {"name": "Door", "components": [{"type": "doortrigger", "doorhand": "Canvas/DoorHand",
              "cubeoff": "CubeOff", "playeranim": "Mother", "dooranim": "DoorLeaf"}]},
          {"name": "CubeOff"},
          {"name": "Mother", "components": [{"type": "Animator"}]},
          {"name": "DoorLeaf", "components": [{"type": "Animator"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "DoorHand", "active": false, "components": [{"type": "Button",
              "on_click": [{"target": "Door", "script": "doortrigger", "operation": "dooropen"}]}]}]},
          {"name": "Talk", "components": [{"type": "momtalkscene", "cam1": "CubeOff", "camera1": "CubeOff"}]}
        ]})", "level.json", s);
    });
    frames(1);
    std::string all;
    for (auto& e : report.errors) all += e + "\n";
    EXPECT_THAT(all, HasSubstr("unknown field \"camera1\" of momtalkscene"));
    EXPECT_THAT(all, HasSubstr("Talk: momtalkscene.cam2: required field is empty"));
    EXPECT_THAT(all, Not(HasSubstr("doortrigger")));

    Scene& s = *engine().scenes().active_scene();
    // place() was not used here, so the fixture's enter() and press() do not know these scripts.
    // The instance is found by its type name instead.
    auto* door = dynamic_cast<LevelScript*>(live_script("doortrigger"));
    ASSERT_TRUE(door);
    // Must come before the click, because DoorHand is inactive in the file and only the entry
    // shows it.
    engine().guarded(door, "on_trigger_enter", [&] { door->on_trigger_enter(*s.find("Walker")); });
    GameObject* hand = s.find("DoorHand");
    ASSERT_TRUE(hand);
    // The click runs dooropen through the binding in the file: it hides the prompt and plays the
    // player's animation at once, and opens the door two seconds later.
    EXPECT_TRUE(hand->get_component<Button>()->click());
    EXPECT_FALSE(hand->active_self());
    EXPECT_EQ(s.find("Mother")->get_component<Animator>()->state, "Pick_Mid");
    seconds(2);
    EXPECT_EQ(s.find("DoorLeaf")->get_component<Animator>()->state, "DoorInside");

    // Scenarios read and set the fields by name on the live instance.
    Component* talk = live_script("momtalkscene");
    ASSERT_TRUE(talk);
    const FieldInfo* cam1 = talk->type().find_field("cam1");
    ASSERT_TRUE(cam1);
    // The codec turns the reference into text by naming the object, and set() below finds an
    // object from a path. The typed field then has to hold that same object.
    EXPECT_EQ(cam1->codec->get(cam1->locate(talk)).s, "CubeOff");
    EXPECT_TRUE(cam1->codec->set(cam1->locate(talk), std::string("Canvas/DoorHand")));
    EXPECT_EQ(dynamic_cast<LevelScript*>(talk)->field<Ref<GameObject>>("cam1")->get(), hand);
}

// ---- the one-off actions ---------------------------------------------------------------

struct Carried {
    const char* label;
    // What the hand slots show before the entry.
    bool soup, cookies;
    // What is expected after it: whether food2 appears, and what is left in the two slots.
    bool food_down, soup_after, cookies_after;
};

class DadFoodDrop : public LevelScriptTest, public ::testing::WithParamInterface<Carried> {};

TEST_P(DadFoodDrop, PutsDownTheFirstDishCarried) {
    const Carried& c = GetParam();
    launch_scripts({"dadfooddrop"});
    // Puts the carrying pose on first, so that finding the weight at 0 afterwards shows the
    // script's own doing.
    anim("dadfooddrop", "player")->set_layer_weight(6, 1);
    // Set after the launch, which leaves the slots hidden, and before the entry that reads them.
    slot("SoupBowl")->set_active(c.soup);
    slot("Cookies")->set_active(c.cookies);
    enter("dadfooddrop");
    EXPECT_EQ(obj("dadfooddrop", "food2")->active_self(), c.food_down);
    EXPECT_EQ(slot("SoupBowl")->active_self(), c.soup_after);
    EXPECT_EQ(slot("Cookies")->active_self(), c.cookies_after);
    // In every case the carrying pose ends and the next trigger shows.
    EXPECT_FLOAT_EQ(anim("dadfooddrop", "player")->layer_weight(6), 0);
    EXPECT_FALSE(obj("dadfooddrop", "particleoff")->active_self());
    EXPECT_TRUE(obj("dadfooddrop", "cookietrigger")->active_self());
    EXPECT_EQ(script_errors(), "");
}

// With both dishes carried only the soup goes and the cookies stay in hand, so one entry puts down
// one dish. With empty hands food2 stays hidden.
INSTANTIATE_TEST_SUITE_P(Hands, DadFoodDrop, ::testing::Values(
    Carried{"both_only_the_soup", true, true, true, false, true},
    Carried{"soup", true, false, true, false, false},
    Carried{"cookies", false, true, true, false, false},
    Carried{"neither", false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct PickedName {
    const char* label;
    // Compared with the names of the slot objects, which launch_scripts() calls "Hand_Cookies" and
    // "Hand_Cake".
    std::string name;  // of the cookies2 object
    bool cookies, cake;
};

class CookiesPick : public LevelScriptTest, public ::testing::WithParamInterface<PickedName> {};

TEST_P(CookiesPick, TakesTheSlotOfTheSameName) {
    const PickedName& p = GetParam();
    launch_scripts({"Cookiespickten"});
    // Renamed after the first frame, so the script has to read the name at the entry and cannot
    // have kept it from its start.
    obj("Cookiespickten", "cookies2")->set_name(p.name);
    enter("Cookiespickten");
    EXPECT_EQ(slot("Cookies")->active_self(), p.cookies);
    EXPECT_EQ(slot("Cake")->active_self(), p.cake);
    // The rest of the stage runs either way.
    EXPECT_FALSE(obj("Cookiespickten", "coookis1")->active_self());
    EXPECT_TRUE(obj("Cookiespickten", "nexttrig")->active_self());
    EXPECT_EQ(anim("Cookiespickten", "player")->state, "CarryIdle");
    EXPECT_FLOAT_EQ(anim("Cookiespickten", "player")->layer_weight(6), 1);
    EXPECT_EQ(script_errors(), "");
}

// "Biscuit" matches no slot object, so neither slot fills.
INSTANTIATE_TEST_SUITE_P(Names, CookiesPick, ::testing::Values(
    PickedName{"cookies", "Hand_Cookies", true, false},
    PickedName{"cake", "Hand_Cake", false, true},
    PickedName{"neither", "Biscuit", false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LevelScriptTest, LeveltwelveendHidesTheCarsSliderAtOnceAndCompletes8sLater) {
    launch_scripts({"leveltwelveend"});
    Scene& s = *engine().scenes().active_scene();
    GameObject* car = s.create_object("Car");
    // The car counts as the player here, and the script looks on whatever entered for a
    // Car_Controller.
    car->set_tag("Player");
    GameObject* slider = s.create_object("ParkingSlider");
    // The car keeps the slider's bar, or its fill image.
    Slider* parking = slider->add_component<Slider>();
    // Both kinds of component sit on the same object, so hiding that object is the expected result
    // whichever of them the field refers to.
    Image* fill = slider->add_component<Image>();
    Component* cc = car->add_component(*TypeRegistry::get().find("Car_Controller"));
    const FieldInfo* f = cc->type().find_field("ParkingSlider");
    ASSERT_TRUE(f);
    // The field's type is known only at run time. Comparing codecs settles it first, since the
    // casts below are valid only for exactly that Ref type.
    if (f->codec == &codec_of<Ref<Slider>>()) {
        *static_cast<Ref<Slider>*>(f->locate(cc)) = parking;
    } else if (f->codec == &codec_of<Ref<Image>>()) {
        *static_cast<Ref<Image>*>(f->locate(cc)) = fill;
    } else if (f->codec == &codec_of<Ref<GameObject>>()) {
        *static_cast<Ref<GameObject>*>(f->locate(cc)) = slider;
    } else {
        // With another kind of field there is nothing to fill in, so the test is skipped instead
        // of failed.
        GTEST_SKIP() << "Car_Controller.ParkingSlider is " << f->codec->describe();
    }

    // The slider has to go within the entry itself, as no frame runs before the check.
    enter("leveltwelveend", car);
    EXPECT_FALSE(slider->active_self());
    seconds(4);
    EXPECT_TRUE(obj("leveltwelveend", "endscene")->active_self());
    EXPECT_FALSE(obj("leveltwelveend", "carcam")->active_self());
    // 7.9 s after the entry the level is still running; the last 0.1 s brings it to 8 s and
    // completes it.
    seconds(3.9);
    EXPECT_FALSE(gc->GameOver);
    seconds(0.1);
    EXPECT_TRUE(gc->GameOver);

    // On foot there is no slider to hide, and no complaint.
    enter("leveltwelveend");
    EXPECT_EQ(script_errors(), "");
}

TEST_F(LevelScriptTest, LeveltwelvestartHandsOverOnlyWhenTheControlsAreOff) {
    launch_scripts({"Leveltwelvestart"});
    // Switched on after the first frame but before the hand-over that is due at 3 s. The layer
    // starts off in this fixture, which is why the timeline row for the same script does hand
    // over.
    layer("Leveltwelvestart", "playercontrols")->set_enabled(true);
    seconds(3);
    EXPECT_FALSE(obj("Leveltwelvestart", "player")->active_self());
    EXPECT_TRUE(obj("Leveltwelvestart", "sceneoff")->active_self());

    // The flag is static and may be left over from before, so it is cleared to show that the press
    // sets it.
    Timer::GameStarted = false;
    press("Leveltwelvestart", "objpaneoff");
    EXPECT_TRUE(Timer::GameStarted) << "the countdown starts with the objective panel closed";
    EXPECT_EQ(script_errors(), "");
}

TEST_F(LevelScriptTest, BannersGoThroughTheAdManagerWhenItExists) {
    // Both openings run side by side, and the ad manager is added in the same scene before the
    // first frame. The timeline row covers Leveltwelvestart without one.
    launch_scripts({"Level1sceneof", "Leveltwelvestart"}, false, [](Scene& s) {
        s.create_object("AdsManager")->add_component<AdsManager>();
    });
    ASSERT_TRUE(AdsManager::Instance);
    AdNetwork& net = services().ads.first();
    // The openings ask at 3 s, so nothing may be shown at 2.9 s.
    seconds(2.9);
    EXPECT_FALSE(net.is_banner_shown(2));
    seconds(0.1);
    EXPECT_TRUE(net.is_banner_shown(2)) << "the openings ask for the big banner";
    press("Leveltwelvestart", "objpaneoff");
    // Gives the change of banners one frame to reach the network.
    frames(1);
    EXPECT_FALSE(net.is_banner_shown(2));
    EXPECT_TRUE(net.is_banner_shown(0)) << "the small banner is back once play starts";
    EXPECT_EQ(script_errors(), "");
}

TEST_F(LevelScriptTest, CaractivesixShowsTheCurrentLevelsRoot) {
    // Launched without scripts, because the levels have to be in the controller before
    // Caractivesix runs its first frame.
    launch_scripts({});
    Scene& s = *engine().scenes().active_scene();
    GameObject* l0 = s.create_object("Level0");
    GameObject* l1 = s.create_object("Level1");
    l1->set_active(false);
    gc->Levels = {l0, l1};
    // An index from zero into Levels, so 1 means l1, which starts hidden and has to be shown.
    gc->level_no = 1;
    place(s, "Caractivesix");
    frames(1);
    EXPECT_TRUE(l1->active_self());
    EXPECT_TRUE(obj("Caractivesix", "carcam")->active_self());
    EXPECT_EQ(script_errors(), "");
}

TEST_F(LevelScriptTest, LevelthirteenstartSkipsEveryEmptyStep) {
    launch_scripts({"Levelthirteenstart"}, true);
    LevelScript* s = scripts["Levelthirteenstart"];
    // Relies on every field of this script being a plain object reference. Clearing them after the
    // first frame leaves the steps due by 3 s with nothing to act on.
    for (auto& f : s->definition().fields) *s->field<Ref<GameObject>>(f.name) = nullptr;
    seconds(3);
    // The calls to the day controller do not depend on any field, so they still come, once each
    // and in this order.
    EXPECT_EQ(day_controller->calls, (std::vector<std::string>{"buttons off", "buttons on"}));
    EXPECT_EQ(script_errors(), "");
    // The object still exists in the scene and in the fixture's map; only the script's reference
    // to it is gone.
    EXPECT_FALSE(obj("Levelthirteenstart", "caron")->active_self()) << "an unbound field is not reached";
}

TEST_F(LevelScriptTest, DresspicknineWithoutPartion) {
    launch_scripts({"dresspicknine"});
    *scripts["dresspicknine"]->field<Ref<GameObject>>("partion") = nullptr;
    press("dresspicknine", "dresspick");
    EXPECT_TRUE(obj("dresspicknine", "player2")->active_self());
    EXPECT_FALSE(obj("dresspicknine", "partion")->active_self());
    EXPECT_EQ(script_errors(), "");
}

TEST_F(LevelScriptTest, DancecutsceneHidesTheFirstChildOfTheStaticChild) {
    launch_scripts({"dancecutscene"});
    enter("dancecutscene");
    seconds(3);
    // The child that place() puts under every object field. Only it may be hidden; its parent has
    // to stay shown.
    GameObject* child = obj("dancecutscene", "staticchild")->child(0);
    EXPECT_FALSE(child->active_self());
    EXPECT_TRUE(obj("dancecutscene", "staticchild")->active_self());
}

TEST_F(LevelScriptTest, BookshopPlacesThePlayerByTheMarkersLocalPlacement) {
    launch_scripts({"bookshop"});
    GameObject* marker = obj("bookshop", "playernewpos");
    GameObject* parent = engine().scenes().active_scene()->create_object("Shop");
    // The shift tells local from world values apart: the marker's local place is (2, 0, 3), but in
    // the world it stands at (102, 0, 103). The player has to end up at 2 and 3, so the local
    // numbers are the ones used.
    parent->set_position({100, 0, 100});
    marker->set_parent(parent, false);
    marker->set_local_position({2, 0, 3});
    marker->set_local_euler_angles({0, 90, 0});
    enter("bookshop");
    seconds(3);
    GameObject* player = obj("bookshop", "player");
    EXPECT_NEAR(player->position().x, 2, 1e-4);
    EXPECT_NEAR(player->position().z, 3, 1e-4);
    EXPECT_NEAR(player->euler_angles().y, 90, 1e-3);
}

}  // namespace
