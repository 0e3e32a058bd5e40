/*
 * Describes small level scripts as data and checks that the descriptions agree with themselves; no
 * action is carried out here. Short helpers turn space-separated names into fields, actions and
 * stages, script joins them into a row, and build_table collects the rows. level_script_table
 * keeps one shared copy, and check_level_script_table returns what is wrong with a table as text.
 * Rows hold together by plain strings: a name used in an action has to match a declared field, a
 * hand slot or a stage of the same row letter for letter.
 */
#include "world/level_script_table.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace hs {

namespace {

// ---- the notation of the rows ----------------------------------------------------

using Fields = std::vector<LevelScriptField>;
using Act = LevelScriptAction;
using Stage = LevelScriptStage;
using K = LevelAction;

// Splits at whitespace, so a name cannot contain a space and an empty list gives no names. The
// order is kept, which matters to actions such as move, where the first name is the thing moved
// and the second the place.
std::vector<std::string> names(std::string_view list) {
    std::vector<std::string> out;
    std::istringstream in{std::string(list)};
    for (std::string n; in >> n;) out.push_back(n);
    return out;
}

// Makes one field per name, all of the same type and need, with 0 as the initial value. The type
// is kept as a pointer and the check compares it by address, so two fields are of one kind only
// when they point at the same descriptor.
template <class V>
Fields of_type(std::string_view list, FieldNeed need = FieldNeed::Required) {
    Fields out;
    for (auto& n : names(list)) out.push_back({n, &FieldType::of<V>(), need, 0});
    return out;
}
// These shorthands fix the field type, and the need stays Required unless optional is used. The
// choice limits the actions a field may appear in: the check matches both type and need against
// what the action wants.
Fields objects(std::string_view list) { return of_type<Ref<GameObject>>(list); }
Fields anims(std::string_view list) { return of_type<Ref<Animator>>(list); }
Fields sound(std::string_view list) { return of_type<Ref<AudioSource>>(list); }
Fields image(std::string_view list) { return of_type<Ref<Image>>(list); }
// Each name is one field that holds a whole vector of objects, so it goes with ShowAll and HideAll
// and not with show and hide.
Fields list(std::string_view list) { return of_type<std::vector<Ref<GameObject>>>(list); }
// Fields declared this way may be named only in the IfSet actions; a plain show or hide of one is
// reported by the check.
Fields optional(std::string_view list) { return of_type<Ref<GameObject>>(list, FieldNeed::Optional); }
// 1 in the scripts that lift something, 0 in those that put it down.
Fields anim_weight(float initial) { return {{"animWeight", &FieldType::of<float>(), FieldNeed::Required, initial}}; }

// The common constructor of the actions below. Names go into fields, while text carries an
// animation state or a stage name and seconds a delay; what an action does not need stays empty or
// 0.
Act act(K kind, std::string_view fields = {}, std::string text = {}, double seconds = 0) {
    return {kind, names(fields), std::move(text), seconds};
}
// One show or hide can take several names, so show("cam2 image2") is a single action with two
// fields.
Act show(std::string_view f) { return act(K::Show, f); }
Act hide(std::string_view f) { return act(K::Hide, f); }
Act layer_on(std::string_view f) { return act(K::LayerOn, f); }
Act layer_off(std::string_view f) { return act(K::LayerOff, f); }
// The two names are joined with a space and split again by act, which gives exactly the two fields
// that the check asks of a Move.
Act move(std::string_view what, std::string_view to) { return act(K::Move, std::string(what) + " " + std::string(to)); }
// The state comes first and the animator field second. Swapped, the state would be looked up as a
// field and the check would report it as not declared.
Act play(std::string state, std::string_view on) { return act(K::Play, on, std::move(state)); }
Act carry_weight(std::string_view on) { return act(K::CarryWeight, on); }
// Slot names are not fields and are not declared in the row; the check passes them to slot_exists
// instead.
Act slot_on(std::string_view s) { return act(K::SlotOn, s); }
Act slot_off(std::string_view s) { return act(K::SlotOff, s); }
Act banner2() { return act(K::Banner2); }
Act day_buttons_off() { return act(K::DayButtonsOff); }
Act day_buttons_on() { return act(K::DayButtonsOn); }
Act complete() { return act(K::Complete); }
Act day_complete() { return act(K::DayComplete); }
// Names a stage of the same row, never of another one. The delay must be above 0; to go on without
// a wait there is RunStage.
Act after(double seconds, std::string stage) { return act(K::Schedule, {}, std::move(stage), seconds); }

// on_first_frame and on_enter use reserved stage names, and a row needs at least one of the two. A
// stage made with stage() has its own name and is reached through after, RunStage or a start by
// name from outside the row.
Stage on_first_frame(std::vector<Act> a) { return {std::string(k_first_frame_stage), std::move(a)}; }
Stage on_enter(std::vector<Act> a) { return {std::string(k_enter_stage), std::move(a)}; }
Stage stage(std::string name, std::vector<Act> a) { return {std::move(name), std::move(a)}; }
// A hand prompt: shown while the player stands in the trigger.
std::vector<Stage> prompt(std::string_view hand) {
    // Returns the enter and leave stages together. A row that uses prompt cannot have an on_enter
    // as well, since the check would report the enter stage as listed twice.
    return {on_enter({show(hand)}), {std::string(k_leave_stage), {hide(hand)}}};
}

// The overloads of add let script take its parts by type: a group of fields, one stage, or several
// stages as prompt returns them. Each appends, so earlier parts keep their place.
void add(LevelScriptDef& d, Fields f) {
    for (auto& x : f) d.fields.push_back(std::move(x));
}
void add(LevelScriptDef& d, Stage s) { d.stages.push_back(std::move(s)); }
void add(LevelScriptDef& d, std::vector<Stage> s) {
    for (auto& x : s) d.stages.push_back(std::move(x));
}

// Accepts fields and stages in any mix. The fold over the comma operator calls add from left to
// right, so stages end up in the order written; wakechild counts on that when it extends the last
// one.
template <class... Parts>
LevelScriptDef script(std::string name, Parts... parts) {
    LevelScriptDef d;
    d.name = std::move(name);
    (add(d, std::move(parts)), ...);
    return d;
}

// ---- the instances -----------------------------------------------------------------

LevelScriptDef wakechild(std::string name, bool completes) {
    // The chain runs second at 3 s and third at 6 s after the entry. The player and the camera are
    // hidden on entry and come back in third.
    LevelScriptDef d = script(std::move(name),
        objects("cutscene particleof foot1oof foottwon playercam player image1on motheroff girl1 girl2 "
                "cam1on cam2on image2on"),
        on_enter({show("cutscene"), hide("particleof foot1oof"), show("foottwon"), hide("playercam player"),
                  show("image1on"), after(3, "second")}),
        stage("second", {hide("motheroff girl1"), show("girl2"), hide("cam1on"), show("cam2on"), hide("image1on"),
                         show("image2on"), after(3, "third")}),
        stage("third", {show("playercam player"), hide("cam2on image2on")}));
    // At this point the last stage is third, so End is scheduled from there and the level
    // completes at 9 s. The schedule has to be added before the End stage, because back() would
    // otherwise be End itself.
    if (completes) {
        d.stages.back().actions.push_back(after(3, "End"));
        add(d, stage("End", {complete()}));
    }
    return d;
}

// Names are matched by exact text, so the uneven spellings of rows, fields and stages have to be
// repeated as they stand. After a change to a row, check_level_script_table shows whether a name
// no longer fits.
std::vector<LevelScriptDef> build_table() {
    std::vector<LevelScriptDef> t;

    // ---- level 1 ----
    t.push_back(script("Level1sceneof",
        objects("camoff skipbtn objpanel pausebt"),
        on_first_frame({after(3, "endscene")}),
        stage("endscene", {banner2(), hide("camoff skipbtn"), show("objpanel pausebt")}),
        // The early end of the opening; the scheduled endscene still runs.
        stage("camofff", {hide("camoff skipbtn"), show("objpanel")})));

    // ---- level 2 ----
    t.push_back(script("leveltwocutscenestart",
        sound("bellsound"), objects("cutscene cubeoff scenetwo newspap objpanel pausebt"),
        on_first_frame({act(K::PlaySound, "bellsound"), show("cutscene"), hide("cubeoff"), after(3, "launchsceneof")}),
        stage("launchsceneof", {hide("cutscene"), show("scenetwo"), after(3, "scenetwoof")}),
        stage("scenetwoof", {banner2(), hide("scenetwo"), show("newspap objpanel pausebt")})));
    t.push_back(script("Leveltwopaper",
        objects("player playercam"),
        on_first_frame({show("player playercam")})));

    // ---- level 3 ----
    t.push_back(script("levelthreecutsceneoff",
        objects("player cutscenecam objpan pausebt"),
        on_first_frame({show("player"), after(3, "camofF")}),
        stage("camofF", {banner2(), hide("cutscenecam"), show("objpan pausebt")})));
    // jarpick is not scheduled by any stage of this row: it has to be started by name from
    // outside. It hides jarhand itself, because the player may still be standing in the trigger.
    // "petfood" is a hand slot and so is missing from the objects.
    t.push_back(script("levelthreejarpick",
        objects("jarhand jar1 particleoff"),
        prompt("jarhand"),
        stage("jarpick", {hide("jar1"), slot_on("petfood"), hide("particleoff jarhand")})));
    // The level completes 4 s after the PetFood state is started.
    t.push_back(script("Levelcomp",
        objects("feeddrophand"), anims("dropanim"),
        prompt("feeddrophand"),
        // The prompt stays up until the player leaves.
        stage("feeddrop", {play("PetFood", "dropanim"), after(4, "completethree")}),
        stage("completethree", {complete()})));

    // ---- level 4 ----
    t.push_back(script("levelfourstartscene",
        objects("playeron cam1 cam2 cutsceneoff objpan car pausebt"),
        on_first_frame({show("playeron"), after(3, "camioff")}),
        stage("camioff", {hide("cam1"), show("cam2"), after(3, "cam2off")}),
        stage("cam2off", {banner2(), hide("cam2 cutsceneoff"), show("objpan car pausebt")})));
    // Nothing in this row turns playercontrols on again; that is left to whatever takes over after
    // the drive.
    t.push_back(script("caractivelevelfour",
        objects("playerof playercontrols carcam carcontrols particlesoff"),
        on_enter({hide("playerof"), layer_off("playercontrols"), show("carcam carcontrols"), hide("particlesoff")})));

    // ---- level 5 ----
    t.push_back(script("levelfivestart",
        objects("player scenecam objpan pausebt"),
        on_first_frame({show("player"), after(3, "camoff")}),
        stage("camoff", {banner2(), hide("scenecam"), show("objpan pausebt")})));
    // Of the things shown on entry, only panelon is temporary: it goes after 2 s and the rest
    // stay.
    t.push_back(script("fivebacktocar",
        objects("dri1 dir2 particleon panelon car"),
        on_enter({hide("dri1"), show("dir2 particleon panelon car"), after(2, "offpanel")}),
        stage("offpanel", {hide("panelon")})));
    // The controls go off and the level completes in the same stage, without a delay.
    t.push_back(script("completefive",
        objects("playercontrols"),
        on_enter({layer_off("playercontrols"), complete()})));

    // ---- level 6 ----
    t.push_back(script("Caractivesix",
        objects("objpan car carcontrolss carcam pausebt"),
        on_first_frame({banner2(), act(K::ShowCurrentLevel), show("objpan car carcontrolss carcam pausebt")})));
    // The parking image stands for 4 s, then the fade panel is shown before the player is moved
    // and the cameras are switched. The panel goes 8 s later, 12 s after the entry.
    t.push_back(script("levelsixend",
        objects("parkimage fadepanel player positionnew carcontrols carcamof playerccam motherplayer playercontrols"),
        on_enter({show("parkimage"), after(4, "launchfade")}),
        stage("launchfade", {hide("parkimage"), show("fadepanel"), move("player", "positionnew"),
                             hide("carcontrols carcamof"), show("playerccam motherplayer"),
                             layer_on("playercontrols"), after(8, "paneloff")}),
        stage("paneloff", {hide("fadepanel")})));

    // ---- level 7 ----
    t.push_back(script("activeplayerseven",
        objects("objpanel playeron pausebt"),
        on_first_frame({banner2(), show("objpanel playeron pausebt")})));
    // As in the other prompt rows, the action stage hides the hand that the enter stage showed,
    // and it is started by name.
    t.push_back(script("facecleanseven",
        objects("handoff cubeoff footon bedroomdiroff cuboard bathdiroff"), anims("playeranimclean"),
        prompt("handoff"),
        stage("cleanface", {play("Wash", "playeranimclean"), hide("cubeoff handoff"), show("footon"),
                            hide("bedroomdiroff"), show("cuboard"), hide("bathdiroff")})));
    // dialogtwo comes at 3 s and launch at 7 s, and the controls are off for that whole time.
    // after delays only the stage it names, so bathdir, written behind it, still belongs to the
    // entry. The mother's objects go on entry and the father's come up in launch, together with
    // the controls.
    t.push_back(script("sevencutscene",
        objects("cutscene particlesoff footoff momplayer momcam controls bathdir momoff da1 dad2 cam1 cam2 "
                "image1 image2 dadplayer dadcam"),
        on_enter({show("cutscene"), hide("particlesoff footoff momplayer momcam"), layer_off("controls"),
                  after(3, "dialogtwo"), show("bathdir")}),
        stage("dialogtwo", {hide("momoff da1"), show("dad2"), hide("cam1"), show("cam2"), hide("image1"),
                            show("image2"), after(4, "launch")}),
        stage("launch", {layer_on("controls"), show("dadplayer dadcam"), hide("cutscene")})));
    // The change of dress swaps one player and camera pair for another. Both pairs have to exist
    // in the scene, with the same prompt starting the swap.
    t.push_back(script("dresschangeseven",
        objects("dresshandoff playerdad1 cam1 playerdad2 cam2 cubeoff dresshide foot1 foot2 endcube"),
        prompt("dresshandoff"),
        stage("dresspickup", {hide("playerdad1 cam1"), show("playerdad2 cam2"),
                              hide("dresshandoff cubeoff dresshide foot1"), show("foot2 endcube")})));
    // The controls are not given back, as the level completes 3 s after the entry.
    t.push_back(script("levelsevenendscene",
        objects("controlsoff camplayer playeroff cutsceneon partioff footoff"),
        on_enter({layer_off("controlsoff"), hide("camplayer playeroff"), show("cutsceneon"), hide("partioff footoff"),
                  after(3, "endcomplete")}),
        stage("endcomplete", {complete()})));

    // ---- level 8 ----
    t.push_back(script("leveleightcutscene",
        objects("cam1 cam2 cam3 objpanel motherobj playercam playercon"),
        on_first_frame({after(2, "OffScene")}),
        stage("OffScene", {hide("cam1"), show("cam2"), after(2, "camthree")}),
        stage("camthree", {hide("cam2"), show("cam3"), after(2, "endallcam")}),
        stage("endallcam", {banner2(), hide("cam3"), show("objpanel"), hide("motherobj"), show("playercam"),
                            layer_on("playercon")})));
    // Without completion the row ends at third, 6 s after the entry, with the player back and the
    // level still going on.
    t.push_back(wakechild("wakechildeight", false));
    // The same scene, and it completes the level.
    t.push_back(wakechild("wakechildeight1", true));

    // ---- level 9 ----
    t.push_back(script("levelninestart",
        objects("objpanel player playercam playertrans pos pauseon playercon"),
        on_first_frame({banner2(), show("objpanel player playercam"), move("playertrans", "pos"), show("pauseon"),
                        after(4, "playerc")}),
        stage("playerc", {layer_on("playercon")})));
    // The hand prompt and the particles go before the Wash state is started; parti2 and footcub
    // then stay shown.
    t.push_back(script("levelninefacewash",
        objects("handwashh particleoff parti2 footcub boydiroff"), anims("playeranim"),
        prompt("handwashh"),
        stage("playerwashhand", {hide("particleoff handwashh"), play("Wash", "playeranim"), show("parti2 footcub"),
                                 hide("boydiroff")})));
    // The hand movement and the door are split by one second. dresstrig is shown with the door, so
    // it cannot be used before the door has been opened.
    t.push_back(script("nineboycuboard",
        objects("cubhand paricleoff dresstrig"), anims("playeranim cubanim"),
        prompt("cubhand"),
        stage("cubdoor", {hide("paricleoff"), play("Pick_Mid", "playeranim"), hide("cubhand"), after(1, "door")}),
        stage("door", {play("DoorOutside", "cubanim"), show("dresstrig")})));
    // partion is the one optional field here, so it goes through ShowIfSet. Named in the plain
    // show beside it, it would be reported as optional but used unguarded.
    t.push_back(script("dresspicknine",
        objects("handdressoff cubeoff dressoff player1 player1cam player2 player2cam fot1 fot2"), optional("partion"),
        prompt("handdressoff"),
        stage("dresspick", {hide("handdressoff cubeoff dressoff player1 player1cam"), show("player2 player2cam"),
                            hide("fot1"), show("fot2"), act(K::ShowIfSet, "partion")})));
    // dorropen and dooropen are two stages: the first plays the hand movement and schedules the
    // second one second later. Giving both the same spelling would make a stage listed twice, and
    // only the first would ever be found.
    t.push_back(script("girldresschangenine",
        objects("cubhand particleoff cubedreeson"), anims("playeerninm cubanim"),
        prompt("cubhand"),
        stage("dorropen", {hide("particleoff cubhand"), play("Pick_Mid", "playeerninm"), after(1, "dooropen")}),
        stage("dooropen", {play("DoorOutside", "cubanim"), show("cubedreeson")})));
    // The controls are off for the 3 s of the scene and return together with the girl's player and
    // camera, so control passes from one player object to another.
    t.push_back(script("boysitnine",
        objects("playeroff playercam ceneon playercontrol particleoff boyfoot schoolboy girlcam girlplayer girlpos "
                "nwpos girlcubordfoot"),
        on_enter({hide("playeroff playercam"), show("ceneon"), layer_off("playercontrol"), hide("particleoff boyfoot"),
                  show("schoolboy"), after(3, "sceneoff")}),
        stage("sceneoff", {hide("ceneon"), show("girlcam girlplayer"), layer_on("playercontrol"),
                           move("girlpos", "nwpos"), show("girlcubordfoot")})));
    // The end scene stands for 2 s before the level completes, and the controls stay off.
    t.push_back(script("levelnineend",
        objects("cutscene playeroff playercam playercontrols particleoff footoff girlact"),
        on_enter({show("cutscene"), hide("playeroff playercam"), layer_off("playercontrols"),
                  hide("particleoff footoff"), show("girlact"), after(2, "Completennine")}),
        stage("Completennine", {complete()})));

    // ---- level 10 ----
    t.push_back(script("Leveltenstart",
        objects("scene objpan playeron"), list("childs"),
        on_first_frame({after(2, "startscene")}),
        stage("startscene", {hide("scene"), after(2, "objpanel")}),
        stage("objpanel", {banner2(), show("objpan"), layer_on("playeron"), act(K::ShowAll, "childs")})));
    // In SlotNamedAs the first name is a field and the others are hand slots, so cookies2 is
    // declared and Cookies and Cake are not. carry_weight needs the animWeight field that
    // anim_weight(1) declares; the check reports one without the other.
    t.push_back(script("Cookiespickten",
        objects("cookies2 coookis1 particleoff foot1 foot2 nexttrig"), anims("player"), anim_weight(1),
        on_enter({act(K::SlotNamedAs, "cookies2 Cookies Cake"), hide("coookis1 particleoff foot1"), show("foot2"),
                  play("CarryIdle", "player"), carry_weight("player"), show("nexttrig")})));
    // The counterpart of the pick-up: the Cake slot is switched off, food2 is shown, and the
    // weight is declared as 0. The level completes 2 s later.
    t.push_back(script("dadfooddrop1",
        objects("food2 foot1 foot2 particleoff"), anims("player"), anim_weight(0),
        on_enter({slot_off("Cake"), show("food2"), carry_weight("player"), hide("foot1"), show("foot2"),
                  hide("particleoff"), after(2, "leveltenend")}),
        stage("leveltenend", {complete()})));

    // ---- level 11 ----
    t.push_back(script("levelevelvenstart",
        objects("sceneoff objpan"),
        on_first_frame({after(3, "Cutsceneof")}),
        stage("Cutsceneof", {banner2(), hide("sceneoff"), show("objpan")})));
    t.push_back(script("elevencontrolsoff",
        objects("playeroff playercamof playercontrol carcam carcontrols pparticlesoff"),
        on_enter({hide("playeroff playercamof"), layer_off("playercontrol"), show("carcam carcontrols"),
                  hide("pparticlesoff")})));
    // The car controls go at once, but the car camera stays for 4 s behind the parking image. The
    // player is moved at the start of that wait and shown at its end, so the new place is already
    // set when the player appears. The carry state and weight follow once the player is shown.
    t.push_back(script("elevencarark",
        objects("parkingimage doctorfoot carcontroloff player playernewpos carcamoff playeron playercam "
                "playercontrols parkingcarimage"),
        anims("foodpickanim"), anim_weight(1),
        on_enter({show("parkingimage doctorfoot"), hide("carcontroloff"), move("player", "playernewpos"),
                  after(4, "launchnew")}),
        stage("launchnew", {hide("parkingimage carcamoff"), show("playeron playercam"), layer_on("playercontrols"),
                            play("CarryIdle", "foodpickanim"), carry_weight("foodpickanim"),
                            hide("parkingcarimage")})));
    // The doctor's scene lasts 7 s with the player hidden. The off stage shows the player first
    // and only then sets the place, the carry state and the weight again.
    t.push_back(script("elevendoctorcutscene",
        objects("playercuts playeroff playercam playercontrl foot1 foot2 carparti particlesdoctoroff player "
                "playernewpos"),
        anims("foodpickanim"), anim_weight(1),
        on_enter({show("playercuts"), hide("playeroff playercam"), layer_off("playercontrl"), hide("foot1"),
                  show("foot2 carparti"), hide("particlesdoctoroff"), after(7, "off")}),
        stage("off", {hide("playercuts"), show("playeroff playercam"), layer_on("playercontrl"),
                      move("player", "playernewpos"), play("CarryIdle", "foodpickanim"),
                      carry_weight("foodpickanim")})));
    // boy1 is hidden and the sickBoy slot switched on in the same stage, so the child goes from
    // the scene to the hands in one step. The car is shown only from here on.
    t.push_back(script("levelelevenchildpick",
        objects("childpickcube foot1 foot2 boy1 caron mothercar"), anims("foodpickanim"), anim_weight(1),
        on_enter({hide("childpickcube foot1"), show("foot2"), hide("boy1"), slot_on("sickBoy"),
                  play("CarryIdle", "foodpickanim"), carry_weight("foodpickanim"), show("caron mothercar")})));
    t.push_back(script("levelelevenbacktohome",
        objects("playeroff playercam playercontrol carcam carcontrol foootoff cardiron"),
        on_enter({hide("playeroff playercam"), layer_off("playercontrol"), show("carcam carcontrol"),
                  hide("foootoff"), show("cardiron")})));
    // The parking object is hidden before the level completes, 3 s after the entry.
    t.push_back(script("elevencomplete",
        objects("parking"),
        on_enter({show("parking"), after(3, "levelend")}),
        stage("levelend", {hide("parking"), complete()})));

    // ---- level 12 ----
    t.push_back(script("Leveltwelvestart",
        objects("playercontrols playercam player sceneoff playernewpos objpanel caron pausebtn"),
        on_first_frame({after(3, "sceneoffff")}),
        // Nothing to hand over when the controls are already up.
        stage("sceneoffff", {act(K::StopWhenLayerOn, "playercontrols"), banner2(), show("playercam player"),
                             hide("sceneoff"), move("player", "playernewpos"), show("objpanel caron pausebtn")}),
        // The objective panel's close button.
        stage("objpaneoff", {act(K::SmallBanner), layer_off("objpanel"), layer_on("playercontrols"),
                             act(K::StartCountdown)})));
    // Two waits of 4 s: the end scene replaces the car camera at 4 s and the level completes at 8
    // s. The parking slider is hidden on entry, although it is written behind the schedule.
    t.push_back(script("leveltwelveend",
        objects("endscene carcam carcontroll"),
        on_enter({after(4, "StartCutscene"), act(K::HideParkingSlider)}),
        stage("StartCutscene", {show("endscene"), hide("carcam carcontroll"), after(4, "End")}),
        stage("End", {complete()})));

    // ---- level 13 (day mode) ----
    t.push_back(script("Levelthirteenstart",
        optional("scenefinish caron carcam carcontrol objpanel skipbtn"),
        on_first_frame({day_buttons_off(), after(3, "Endscene")}),
        stage("Endscene", {act(K::HideIfSet, "scenefinish"), act(K::ShowIfSet, "caron"), act(K::ShowIfSet, "carcam"),
                           act(K::ShowIfSet, "carcontrol"), act(K::Banner2IfSet, "objpanel"),
                           act(K::ShowIfSet, "objpanel"), act(K::ShowIfSet, "skipbtn"), day_buttons_on()})));

    // ---- level 14 (day mode) ----
    t.push_back(script("fourteenstartscene",
        objects("cam1 cam2 dummymom playermom playercam playercontrol player newpos caron objpan skipbtn"),
        on_first_frame({day_buttons_off(), after(2, "endscene")}),
        stage("endscene", {hide("cam1"), show("cam2"), after(2, "camtwo")}),
        stage("camtwo", {banner2(), hide("cam2 dummymom"), show("playermom playercam"), layer_on("playercontrol"),
                         move("player", "newpos"), show("caron objpan skipbtn"), day_buttons_on()})));
    // The day buttons go off on the first frame and come back as the last action of LaunchScene at
    // 3 s. A row that turns them off has to turn them on in its final stage, or they stay off when
    // play begins.
    t.push_back(script("Levelfourteensatrtscene",
        objects("startscenecam objpan playeron playercam playercontrols player playernewps skipbtn"),
        on_first_frame({day_buttons_off(), after(3, "LaunchScene")}),
        stage("LaunchScene", {banner2(), hide("startscenecam"), show("objpan playeron playercam"),
                              layer_on("playercontrols"), move("player", "playernewps"), show("skipbtn"),
                              day_buttons_on()})));

    // ---- level 20 (day mode) ----
    t.push_back(script("Leveltwentystart",
        objects("startscene objpan playermother playercam playercontrols player playernewpos skipbtn"),
        on_first_frame({day_buttons_off(), after(3, "endscene")}),
        stage("endscene", {banner2(), hide("startscene"), show("objpan playermother playercam"),
                           layer_on("playercontrols"), move("player", "playernewpos"), show("skipbtn"),
                           day_buttons_on()})));

    // ---- kitchen and breakfast ----
    t.push_back(script("AskForBreakfast",
        objects("image1 cam1 particlesoff foot1 foot2 playeroff playercam dummymom image2 cam2 image3 cam3 image4 "
                "cam4 image5 cam5 image6 cam6 image7 kitchenparti"),
        on_enter({show("image1 cam1"), hide("particlesoff foot1"), show("foot2"), hide("playeroff playercam"),
                  show("dummymom"), after(2, "second")}),
        stage("second", {hide("image1 cam1"), show("image2 cam2"), after(2, "third")}),
        stage("third", {hide("image2 cam2"), show("image3 cam3"), after(2, "four")}),
        stage("four", {show("image4 cam4"), hide("image3 cam3"), after(2, "five")}),
        stage("five", {hide("image4 cam4"), show("image5 cam5"), after(2, "six")}),
        // image5 and cam5 stay up through six and seven.
        stage("six", {show("image5 cam5 image6 cam6"), after(2, "seven")}),
        stage("seven", {hide("image6 cam6"), show("cam1 image7"), after(2, "Eight")}),
        stage("Eight", {hide("cam1 image7"), show("playeroff playercam"), hide("dummymom"), show("kitchenparti"),
                        hide("image5 cam5 image6")})));
    // foodpick starts CarryIdle and applies the weight in the same stage that switches the
    // SoupBowl slot on. nexttrigger is shown last, so the next step opens only with the bowl in
    // hand.
    t.push_back(script("cookingfood",
        objects("cookinghand triggerof soupbowl1 nexttrigger"), anims("foodpickanim"), anim_weight(1),
        prompt("cookinghand"),
        stage("foodpick", {hide("cookinghand triggerof soupbowl1"), slot_on("SoupBowl"),
                           play("CarryIdle", "foodpickanim"), carry_weight("foodpickanim"), show("nexttrigger")})));
    // After 3 s only cutscenecam is hidden; cutscenefire is not touched again by this row.
    t.push_back(script("dadbreakfastmake",
        objects("breakfasthand particleoff foot1 foot2 cutscenefire cutscenecam cubeon"),
        prompt("breakfasthand"),
        stage("breakready", {hide("breakfasthand particleoff foot1"), show("foot2 cutscenefire"),
                             after(3, "sceneoff")}),
        stage("sceneoff", {hide("cutscenecam"), show("cubeon")})));
    // The first name is the field that is shown as dropped food and the other two are hand slots.
    // Unlike dadfooddrop1, this drop opens cookietrigger and does not complete the level.
    t.push_back(script("dadfooddrop",
        objects("food2 particleoff cookietrigger"), anims("player"), anim_weight(0),
        on_enter({act(K::DropSoupOrCookies, "food2 SoupBowl Cookies"), carry_weight("player"), hide("particleoff"),
                  show("cookietrigger")})));

    // ---- doors and cupboards ----
    t.push_back(script("doortrigger",
        objects("doorhand cubeoff"), anims("playeranim dooranim"),
        prompt("doorhand"),
        stage("dooropen", {hide("cubeoff"), play("Pick_Mid", "playeranim"), after(2, "launchdooranm"),
                           hide("doorhand")}),
        stage("launchdooranm", {play("DoorInside", "dooranim")})));
    // The door moves at once here. In doortrigger the player's hand movement comes first and the
    // door follows 2 s later.
    t.push_back(script("dooropenhouse",
        objects("doorhand trigger"), anims("dooranim"),
        prompt("doorhand"),
        stage("Dooropen", {hide("doorhand trigger"), play("DoorInside", "dooranim")})));
    // Only the prompt is hidden, not a trigger, so the hand is shown again on the next entry.
    t.push_back(script("dooropenthree",
        objects("doorhand"), anims("dooranim"),
        prompt("doorhand"),
        stage("dooropen", {play("DoorOutside", "dooranim"), hide("doorhand")})));
    // Has the same effect as dooropenthree but its stage is called dooropendanceroom. Stages are
    // started by name, so the two rows cannot be merged without changing whoever starts them.
    t.push_back(script("danceroomdoor",
        objects("doorhand"), anims("dooranim"),
        prompt("doorhand"),
        stage("dooropendanceroom", {hide("doorhand"), play("DoorOutside", "dooranim")})));
    // A Play takes exactly one animator, so the door and the player need an action each. Both
    // start in the same stage, without the delay used in doortrigger.
    t.push_back(script("cuboardoor",
        objects("doorhand doorparticle cubeon"), anims("dooranim playeranim"),
        prompt("doorhand"),
        stage("Dooropencuboard", {play("DoorOutside", "dooranim"), play("Pick_Mid", "playeranim"),
                                  hide("doorhand doorparticle"), show("cubeon")})));

    // ---- things picked up and put down ----
    t.push_back(script("bookpick",
        objects("bookhide foot1 foot2"),
        on_enter({hide("bookhide foot1"), show("foot2"), slot_on("book")})));
    // Both bags are objects of the scene, so taking one swaps bag1 for bag2 and uses no hand slot.
    t.push_back(script("girlbagpick",
        objects("foot1 foot2 bag1 bag2"),
        on_enter({hide("foot1"), show("foot2"), hide("bag1"), show("bag2")})));
    // Does the same as girlbagpick. The order in which the fields are listed has no meaning, as
    // they are found by name.
    t.push_back(script("Boybagpick",
        objects("bag1 bag2 foot1 foot2"),
        on_enter({hide("bag1"), show("bag2"), hide("foot1"), show("foot2")})));
    // The picked object and the slot have unrelated names: catc1 is the field to hide, "cane" the
    // slot to switch on.
    t.push_back(script("catcherpick",
        objects("catc1 foot1 foot2"),
        on_enter({hide("catc1"), slot_on("cane"), hide("foot1"), show("foot2")})));
    // "destbin" has to be spelled as the slot is. A declared field is checked against this row,
    // but a slot name only against slot_exists.
    t.push_back(script("dustbinpick",
        objects("dut1 foot1 foot2"), anims("foodpickanim"), anim_weight(1),
        on_enter({hide("dut1"), slot_on("destbin"), hide("foot1"), show("foot2"), play("CarryIdle", "foodpickanim"),
                  carry_weight("foodpickanim")})));
    // Switches the newspaper slot on; newspaperdrop switches the same slot off, so the two rows
    // must keep using one name.
    t.push_back(script("newspaperpicktrigger",
        objects("pariclesoff newoff footoff particleson foottwoon"), anims("playerdownanim"),
        on_enter({play("Pick_Down", "playerdownanim"), hide("pariclesoff newoff footoff"),
                  show("particleson foottwoon"), slot_on("newspaper")})));
    // The paper leaves the hand slot and paper2 is shown in one stage, then the level completes 2
    // s later. launchcomplte is misspelled in the same way in the schedule and in the stage, which
    // is what makes them match.
    t.push_back(script("newspaperdrop",
        objects("paperdrophand particlesoff paper2"),
        prompt("paperdrophand"),
        stage("paperdropp", {hide("paperdrophand particlesoff"), slot_off("newspaper"), show("paper2"),
                             after(2, "launchcomplte")}),
        stage("launchcomplte", {complete()})));

    // ---- family scenes ----
    t.push_back(script("momtalkscene",
        objects("cam1 cam2 cam3 cam4 image1 image2 image3 image4 playeroff playercamoff playercontrol playermom "
                "playermomcam playermomp newposformom playermom1 playermom2 son1 partioff foot1 foot2"),
        on_enter({hide("playercamoff playeroff"), layer_off("playercontrol"), show("cam1 image1"), show("playermom1"),
                  hide("playermom2"), show("son1"), hide("partioff foot1"), show("foot2"), after(3, "scenetwo")}),
        stage("scenetwo", {hide("cam1 image1"), show("cam2 image2"), after(3, "scenethree")}),
        stage("scenethree", {hide("cam2 image2"), show("cam3 image3"), after(3, "scenefour")}),
        stage("scenefour", {hide("cam3 image3"), show("cam4 image4"), after(3, "scenefive")}),
        stage("scenefive", {hide("cam4 image4"), show("playermom playermomcam"), move("playermomp", "newposformom"),
                            layer_on("playercontrol"), hide("playermom1 son1")})));
    // The player is moved at the start of the 2 s car scene, while the boy is hidden. The same
    // controls object is then turned on again for the girl, so playerboycontrols serves both
    // players.
    t.push_back(script("boycarenterscene",
        objects("scenecar particleoff playerboy playerboycam playerboycontrols player playernewpos playergirl "
                "playergirlcam girlroomdir"),
        on_enter({show("scenecar"), hide("particleoff playerboy playerboycam"), layer_off("playerboycontrols"),
                  move("player", "playernewpos"), after(2, "Falsescene")}),
        stage("Falsescene", {hide("scenecar"), show("playergirl playergirlcam girlroomdir"),
                             layer_on("playerboycontrols")})));
    // staticchild is shown on entry, and after 3 s HideFirstChild acts on its first child instead
    // of the object itself. The player, the camera and the controls return in that same stage.
    t.push_back(script("dancecutscene",
        objects("dancescene playeroff playercam playercontrols imagetext staticchild foot1 foot2"),
        on_enter({hide("dancescene playeroff playercam"), layer_off("playercontrols"), show("imagetext staticchild"),
                  hide("foot1"), show("foot2"), after(3, "offscene")}),
        stage("offscene", {act(K::HideFirstChild, "staticchild"), show("playeroff playercam"),
                           layer_on("playercontrols"), hide("imagetext")})));
    // Ends with day_complete, the counterpart of complete for day-mode levels, 2 s after the
    // entry. The two are separate actions, so the one that fits the level's mode has to be chosen.
    t.push_back(script("endscenestart",
        objects("dad1 momendscene playeroff playercam playercontrols particlesoff"),
        on_enter({hide("dad1"), show("momendscene"), hide("playeroff playercam"), layer_off("playercontrols"),
                  hide("particlesoff"), after(2, "endlevel")}),
        stage("endlevel", {day_complete()})));
    // The hit is followed by two waits of 2 s: the health image is drained at 2 s and the level
    // completes at 4 s. snakehealth is declared through image because DrainFill wants an image
    // field, not an object.
    t.push_back(script("snakehit",
        objects("sankehand"), anims("playernim"), image("snakehealth"),
        prompt("sankehand"),
        stage("Hitsnake", {play("Hit_Attack", "playernim"), hide("sankehand"), after(2, "levelend")}),
        // A full health image becomes empty.
        stage("levelend", {act(K::DrainFill, "snakehealth"), after(2, "levelendddd")}),
        stage("levelendddd", {day_complete()})));

    // ---- car and school run ----
    t.push_back(script("Carsittdriving",
        objects("carcam carcontrol player playercam playercontrol dir1 dir2"),
        on_enter({show("carcam carcontrol"), hide("player playercam"), layer_off("playercontrol"), hide("dir1"),
                  show("dir2")})));
    t.push_back(script("entercarforschool",
        objects("schooldiron carcam carcontrol playeroff playercam playercontrol partioff"),
        on_enter({show("schooldiron carcam carcontrol"), hide("playeroff playercam"), layer_off("playercontrol"),
                  hide("partioff")})));
    // endscene hands on to endpanel through RunStage, which takes no fields and no delay, so
    // endpanel follows without a wait 4 s after the entry. As a stage of its own it can also be
    // started by name. barrier is a list field, hence HideAll.
    t.push_back(script("pickchildfromschool",
        objects("schooldiroff diroff scenestart carcam carcontrol parkinghome panel homedir"), list("barrier"),
        on_enter({hide("schooldiroff diroff"), show("scenestart"), hide("carcam carcontrol"), show("parkinghome"),
                  after(4, "endscene")}),
        stage("endscene", {hide("scenestart"), act(K::RunStage, {}, "endpanel")}),
        stage("endpanel", {hide("panel"), show("carcam carcontrol homedir"), act(K::HideAll, "barrier")})));
    // At 2 s car1 is replaced by car2 while the cutscene object is still shown; the cutscene is
    // hidden only after the swap.
    t.push_back(script("girlcarscene",
        objects("cutscene controlsoff playergirloff playergirlcam particleoff car1 car2 carcontrol carcam "
                "directionbookshop triggeron"),
        on_enter({show("cutscene"), layer_off("controlsoff"), hide("playergirloff playergirlcam particleoff"),
                  after(2, "camoff")}),
        stage("camoff", {hide("car1"), show("car2 carcontrol carcam"), hide("cutscene"),
                         show("directionbookshop triggeron")})));
    // The parking image is left up when the level completes, unlike in elevencomplete, where it is
    // hidden first.
    t.push_back(script("levelcomplete",
        objects("parkingimage controlsoff"),
        on_enter({show("parkingimage"), hide("controlsoff"), after(3, "comp")}),
        stage("comp", {complete()})));

    // ---- shopping ----
    t.push_back(script("bookshop",
        objects("parkingimage parkingoff foot1 foot2 playeron playercam playercontrols player playernewpos carcam "
                "carcontrols"),
        on_enter({show("parkingimage"), after(3, "launch")}),
        stage("launch", {hide("parkingimage parkingoff foot1"), show("foot2 playeron playercam"),
                         layer_on("playercontrols"), act(K::PlaceLocal, "player playernewpos"),
                         hide("carcam carcontrols")})));
    // The panel stands for 2 s, and carpartion is shown only when it goes, so the way back to the
    // car is not marked earlier.
    t.push_back(script("cashiertrig",
        objects("panelon partioff carpartion"),
        on_enter({show("panelon"), hide("partioff"), after(2, "paneloff")}),
        stage("paneloff", {show("carpartion"), hide("panelon")})));

    // ---- driving school ----
    t.push_back(script("drivingschool",
        objects("player playerobj playernewpos car playercarpos cartwo playercam playercontrol objpane skipbtn"),
        on_first_frame({banner2(), show("player"), move("playerobj", "playernewpos"), move("car", "playercarpos"),
                        show("cartwo playercam"), layer_on("playercontrol"), show("objpane skipbtn")})));
    // Six picture and camera pairs follow each other every 3 s: the second at 3 s, the sixth at 15
    // s, and the car takes over at 18 s. Each stage hides the pair of the stage before it, so a
    // pair put in between has to change both neighbours. The player and playercontrol are not
    // turned on again here.
    t.push_back(script("Talktoinstructor",
        objects("image1 cam1 playeroff playercam partioff playercontrol motherdummy parkingbarrier dri image2 cam2 "
                "image3 cam3 image4 cam4 image5 cam5 image6 cam6 instruc carcam carcontrols"),
        on_enter({show("image1 cam1"), hide("playeroff playercam partioff"), layer_off("playercontrol"),
                  show("motherdummy"), hide("parkingbarrier"), show("dri"), after(3, "scenetwo")}),
        stage("scenetwo", {hide("image1 cam1"), show("image2 cam2"), after(3, "sceenthree")}),
        stage("sceenthree", {hide("image2 cam2"), show("image3 cam3"), after(3, "scenefour")}),
        stage("scenefour", {hide("image3 cam3"), show("image4 cam4"), after(3, "scenefive")}),
        stage("scenefive", {hide("image4 cam4"), show("image5 cam5"), after(3, "scenesix")}),
        stage("scenesix", {hide("image5 cam5"), show("image6 cam6"), after(3, "sceneseven")}),
        stage("sceneseven", {hide("image6 cam6 instruc motherdummy"), show("carcam carcontrols")})));
    // The second pair replaces the first at 3 s and the day level completes at 6 s.
    t.push_back(script("drivingtestend",
        objects("cam1 image1 CArcam carcontrols carmeshoff shopkeper mom cam2 image2"),
        on_enter({show("cam1 image1"), hide("CArcam carcontrols carmeshoff"), show("shopkeper mom"),
                  after(3, "LAunch")}),
        stage("LAunch", {hide("cam1 image1"), show("cam2 image2"), after(3, "Levelend")}),
        stage("Levelend", {day_complete()})));

    // ---- washing clothes ----
    t.push_back(script("Clothsstartscene",
        objects("sceneof motherplayer player newpos playercontrols playercam skipbtn objpan"),
        on_first_frame({day_buttons_off(), after(2, "endsce")}),
        stage("endsce", {banner2(), hide("sceneof"), show("motherplayer"), move("player", "newpos"),
                         layer_on("playercontrols"), show("playercam skipbtn objpan"), day_buttons_on()})));
    // Everything happens on the first frame, so there is no wait during which the day buttons
    // would have to be off. The player is shown before the carry state is started and the weight
    // applied.
    t.push_back(script("Clothwashstart",
        objects("playeron playercam player playrernewpos playercontrols objpan bucketon skipbtn"),
        anims("foodpickanim"), anim_weight(1),
        on_first_frame({banner2(), show("playeron playercam"), move("player", "playrernewpos"),
                        layer_on("playercontrols"), show("objpan bucketon"), play("CarryIdle", "foodpickanim"),
                        carry_weight("foodpickanim"), show("skipbtn")})));

    return t;
}

// ---- checking a table ----------------------------------------------------------------

// The kind each action wants of its fields; nullopt for slot names and
// actions without fields.
struct Want {
    // Nothing means that no names are allowed, Fields that all names are declared fields, and
    // Slots that all are hand slots. FieldThenSlots takes a field first and slots after it.
    enum class Of { Nothing, Fields, Slots, FieldThenSlots } of = Of::Nothing;
    // Read only for Fields; the leading field of FieldThenSlots is checked as an object whatever
    // stands here.
    const FieldType* type = &FieldType::of<Ref<GameObject>>();
    int count = -1;  // -1: one or more
    // True demands an optional field and false a field that is not optional, so a mismatch is
    // reported in both directions.
    bool optional_only = false;
    bool stage = false;  // text names a stage
};

// The values are given in member order: the form, type, count, optional_only and stage. A new
// action that takes names needs a case here, because the default allows none and the check would
// report each use of it.
Want want(LevelAction k) {
    using O = Want::Of;
    const FieldType* object = &FieldType::of<Ref<GameObject>>();
    switch (k) {
        // The count stays at -1, so these may name one object or many.
        case K::Show: case K::Hide: case K::LayerOn: case K::LayerOff: return {O::Fields, object};
        case K::HideFirstChild: case K::StopWhenLayerOn: return {O::Fields, object, 1};
        // Two names are required: the thing to place, then the place.
        case K::Move: case K::PlaceLocal: return {O::Fields, object, 2};
        case K::Play: case K::CarryWeight: return {O::Fields, &FieldType::of<Ref<Animator>>(), 1};
        case K::PlaySound: return {O::Fields, &FieldType::of<Ref<AudioSource>>(), 1};
        case K::DrainFill: return {O::Fields, &FieldType::of<Ref<Image>>(), 1};
        case K::ShowAll: case K::HideAll: return {O::Fields, &FieldType::of<std::vector<Ref<GameObject>>>(), 1};
        // The true asks for optional fields, which keeps the guarded actions apart from the plain
        // ones.
        case K::ShowIfSet: case K::HideIfSet: return {O::Fields, object, -1, true};
        case K::Banner2IfSet: return {O::Fields, object, 1, true};
        case K::SlotOn: case K::SlotOff: return {O::Slots};
        case K::SlotNamedAs: case K::DropSoupOrCookies: return {O::FieldThenSlots};
        // Only these two set stage, which makes the check look up their text as a stage of the
        // row.
        case K::Schedule: case K::RunStage: return {O::Nothing, object, 0, false, true};
        // Covers the actions made without names, such as Banner2, Complete and StartCountdown.
        default: return {O::Nothing, object, 0};
    }
}

}  // namespace

// The leave stage counts as an entry stage here, so no schedule may target it. It is still not
// enough to begin a row, which needs a first-frame or an enter stage.
bool is_entry_stage(std::string_view name) {
    return name == k_first_frame_stage || name == k_enter_stage || name == k_leave_stage;
}

// Returns the first field of that name, or null when there is none. The pointer leads into the
// fields vector and is good only as long as that vector is not changed.
const LevelScriptField* LevelScriptDef::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

// Finds the first stage of that name, so a second one with the same name would never be reached.
// Null means the row has no such stage.
const LevelScriptStage* LevelScriptDef::stage(std::string_view n) const {
    for (auto& s : stages)
        if (s.name == n) return &s;
    return nullptr;
}

const std::vector<LevelScriptDef>& level_script_table() {
    // Built on the first call and kept until the program ends. Later calls return the same table,
    // so references and pointers into its rows stay valid.
    static const std::vector<LevelScriptDef> table = build_table();
    return table;
}

// Goes on after each problem, so one call lists all that it finds; an empty result means that
// nothing was found. slot_exists may be null, and then slot names are not checked.
std::vector<std::string> check_level_script_table(const std::vector<LevelScriptDef>& table,
                                                  bool (*slot_exists)(std::string_view)) {
    std::vector<std::string> out;
    std::set<std::string> scripts;
    for (const LevelScriptDef& d : table) {
        auto problem = [&](const std::string& what) { out.push_back(d.name + ": " + what); };
        // insert reports false in second when the name is already there. This set spans the whole
        // table, while the sets below start empty for each row.
        if (!scripts.insert(d.name).second) problem("listed twice");
        std::set<std::string> declared, used, stage_names;
        for (auto& f : d.fields)
            if (!declared.insert(f.name).second) problem("field " + f.name + " declared twice");
        bool entry = false;
        for (auto& s : d.stages) {
            if (!stage_names.insert(s.name).second) problem("stage " + s.name + " listed twice");
            // The leave stage is left out on purpose: a row with nothing else would have no way to
            // begin.
            entry = entry || s.name == k_first_frame_stage || s.name == k_enter_stage;
        }
        if (!entry) problem("no first-frame or enter stage");
        // A second pass over the stages, now looking into the actions. It also fills the used set
        // that the last loop of the row compares with the declared fields.
        for (auto& s : d.stages) {
            for (auto& a : s.actions) {
                const Want w = want(a.kind);
                const std::string where = "stage " + s.name + ": ";
                auto check_field = [&](const std::string& n, const FieldType* type, bool optional_only) {
                    // Marked as used before it is looked up, so the name counts as used even when
                    // its type or need turns out wrong.
                    used.insert(n);
                    const LevelScriptField* f = d.field(n);
                    // problem returns nothing, so this return just leaves the lambda: without a
                    // field there is no type or need to compare.
                    if (!f) return problem(where + "field " + n + " is not declared");
                    if (f->type != type) problem(where + "field " + n + " has the wrong kind for its action");
                    // The two sides must agree. A plain show of an optional field and a ShowIfSet
                    // of a required one are both reported, each with its own ending.
                    if (optional_only != (f->need == FieldNeed::Optional))
                        problem(where + "field " + n + (optional_only ? " should be optional" : " is optional but used unguarded"));
                };
                auto check_slot = [&](const std::string& n) {
                    if (slot_exists && !slot_exists(n)) problem(where + "no hand slot " + n);
                };
                const int n = int(a.fields.size());
                switch (w.of) {
                    case Want::Of::Fields:
                        // A negative count asks for at least one name, a positive one for exactly
                        // that many. move("player", "newpos") has two and passes against 2, while
                        // hide("") has none and is reported.
                        if ((w.count < 0 && n == 0) || (w.count > 0 && n != w.count)) problem(where + "wrong number of fields");
                        // The names are checked even when their number is wrong, so both kinds of
                        // problem show up at once.
                        for (auto& f : a.fields) check_field(f, w.type, w.optional_only);
                        break;
                    case Want::Of::Slots:
                        if (n == 0) problem(where + "no slot named");
                        for (auto& f : a.fields) check_slot(f);
                        break;
                    case Want::Of::FieldThenSlots:
                        if (n < 2) problem(where + "needs a field and slots");
                        for (int i = 0; i < n; ++i) {
                            // The first name is read inside the loop, so an action without names
                            // is reported above and never reaches fields[0].
                            if (i == 0) check_field(a.fields[0], &FieldType::of<Ref<GameObject>>(), false);
                            else check_slot(a.fields[std::size_t(i)]);
                        }
                        break;
                    case Want::Of::Nothing:
                        // Schedule and RunStage come here too: the stage they name is in text, not
                        // in fields.
                        if (n != 0) problem(where + "takes no fields");
                        break;
                }
                if (w.stage) {
                    const LevelScriptStage* target = d.stage(a.text);
                    // Entry stages are refused even when the row has one, since they answer the
                    // first frame, an entry or a leaving and are not steps to be run by an action.
                    if (!target || is_entry_stage(a.text)) problem(where + "no stage " + a.text + " to run");
                    // RunStage is exempt, as it carries 0 seconds.
                    if (a.kind == K::Schedule && a.seconds <= 0) problem(where + "a schedule needs a delay");
                }
                if (a.kind == K::Play && a.text.empty()) problem(where + "play without a state");
                if (a.kind == K::CarryWeight) {
                    // The action names just its animator, so animWeight is marked as used by hand.
                    // Without this the last loop would report it as declared but never used.
                    used.insert("animWeight");
                    const LevelScriptField* wf = d.field("animWeight");
                    if (!wf || !wf->is<float>()) problem(where + "carry weight without animWeight");
                }
            }
        }
        // declared is a set, so the unused fields are reported in sorted order and a field
        // declared twice appears here once.
        for (auto& f : declared)
            if (!used.count(f)) problem("field " + f + " is declared but never used");
    }
    return out;
}

}  // namespace hs
