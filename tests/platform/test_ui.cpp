// Widgets and bindings: clamping, clicks only on shown interactable buttons,
// switched-off screen layers, press and release, bindings by name.
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/platform_types.h"
#include "platform/ui.h"

using namespace hs;
using hs::test::EngineTest;

namespace {

// Each widget is driven directly through its own methods, and its bindings run against a script
// that writes every call it receives as a line of text. The tests compare those lines to see which
// operations ran, in which order and with which converted argument. The fixture puts the script on
// one object and a button and a slider under one canvas, so hiding the target does not hide the
// control. No frames are run between an action and its check, so a binding has to run within the
// call that fires it.
struct Listener : Script {
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void Amount(int n) { calls.push_back("Amount " + std::to_string(n)); }
    // std::to_string writes a float with six decimals, so a volume of 1 is logged as "Volume
    // 1.000000".
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    void Slider_(Slider* s) { calls.push_back("Slider " + std::to_string(s->value())); }
    // "Sound" is registered twice, once taking a Slider* and once taking nothing, so the argument
    // a binding carries decides which one runs.
    static void describe(ComponentType<Listener>& t) {
        t.operation("Ping", &Listener::Ping)
            .operation("Amount", &Listener::Amount)
            .operation("Volume", &Listener::Volume)
            .operation_with<Slider*>("Sound", [](Listener& l, Slider* s) { l.Slider_(s); })
            .operation("Sound", [](Listener& l) { l.calls.push_back("Sound toggle"); });
    }
};

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Component types are registered before the scene that adds them is built.
        register_platform_types();
        register_component<Listener>("Listener");
        Scene& s = scene([](Scene& s) {
            s.create_object("L")->add_component<Listener>();
            auto* canvas = s.create_object("Canvas");
            canvas->add_component<Canvas>();
            s.create_object("Button", canvas)->add_component<Button>();
            s.create_object("Slider", canvas)->add_component<Slider>();
        });
        listener = s.find("L")->get_component<Listener>();
        button = s.find("Button")->get_component<Button>();
        slider = s.find("Slider")->get_component<Slider>();
    }
    // Leaving out the argument gives the binding an empty Value. Tests change the returned copy to
    // make special or broken bindings.
    Binding bind(std::string op, Value arg = {}) {
        Binding b;
        b.target = listener->owner();
        b.script = "Listener";
        b.operation = std::move(op);
        b.argument = std::move(arg);
        return b;
    }
    Listener* listener = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

}  // namespace

TEST_F(UiTest, ButtonsClickOnlyWhenShownInteractableAndTheirLayerIsOn) {
    button->on_click = {bind("Ping"), bind("Amount", Value::of_int(5))};
    EXPECT_TRUE(button->click());
    EXPECT_THAT(listener->calls, ::testing::ElementsAre("Ping", "Amount 5"));
    // Each condition is switched off alone and restored before the next, so a refused click has
    // one cause. The final count of 2 shows that no refused click ran a binding.
    button->interactable = false;
    EXPECT_FALSE(button->click());
    button->interactable = true;
    button->owner()->parent()->get_component<Canvas>()->set_enabled(false);
    EXPECT_FALSE(button->click());
    button->owner()->parent()->get_component<Canvas>()->set_enabled(true);
    button->owner()->set_active(false);
    EXPECT_FALSE(button->click());
    EXPECT_EQ(listener->calls.size(), 2u);
}

TEST_F(UiTest, PressAndReleaseFireTheirBindingsAndAReleaseAlwaysEndsAPress) {
    button->on_press = {bind("Amount", Value::of_int(1))};
    button->on_release = {bind("Amount", Value::of_int(2))};
    // A release with no press before it is refused and fires nothing: the log below still begins
    // with "Amount 1".
    EXPECT_FALSE(button->release());
    EXPECT_TRUE(button->press());
    EXPECT_TRUE(button->pressed());
    button->interactable = false;  // turned off while held: the release still lands
    EXPECT_TRUE(button->release());
    EXPECT_THAT(listener->calls, ::testing::ElementsAre("Amount 1", "Amount 2"));
}

TEST_F(UiTest, SlidersClampAndPassTheirValueOrThemselves) {
    slider->min_value = 0;
    slider->max_value = 1;
    Binding by_value = bind("Volume");
    // The slider's own value is handed over in place of a stored argument.
    by_value.pass_value = true;
    // The argument is the slider's object, while the operation receives the Slider component found
    // on it.
    Binding by_slider = bind("Sound", Value::of_object(slider->owner()));
    slider->on_value_changed = {by_value, by_slider};
    // 1.7 is clamped to 1 before the bindings run, so both of them log 1.000000.
    slider->set_value(1.7f);
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->set_value(1.0f);  // unchanged: no second call
    EXPECT_THAT(listener->calls, ::testing::ElementsAre("Volume 1.000000", "Slider 1.000000"));
    button->on_click = {bind("Sound")};
    button->click();
    EXPECT_EQ(listener->calls.back(), "Sound toggle");  // the overload without argument

    auto* img = slider->owner()->add_component<Image>();
    // The fill amount is held to 0..1 at both ends: 2 becomes 1 and -1 becomes 0.
    img->set_fill_amount(2);
    EXPECT_FLOAT_EQ(img->fill_amount(), 1);
    img->set_fill_amount(-1);
    EXPECT_FLOAT_EQ(img->fill_amount(), 0);
}

TEST_F(UiTest, ABrokenBindingIsOneLogLineAndTheRestStillRun) {
    Binding missing = bind("Ping");
    missing.script = "Nobody";
    Binding wrong_arg = bind("Amount", Value::of_text("x"));
    // The two broken bindings come first, so the "Ping" in the log proves that a failure does not
    // end the list.
    button->on_click = {missing, wrong_arg, bind("Ping")};
    button->click();
    EXPECT_THAT(listener->calls, ::testing::ElementsAre("Ping"));
    EXPECT_EQ(debug_log().count_errors(), 2u);
    EXPECT_TRUE(debug_log().contains("binding target L has no script Nobody"));
    EXPECT_TRUE(debug_log().contains("Listener.Amount on L: bad argument: expected a whole number"));
}

// A control can show or hide an object itself, with no script in between.
TEST_F(UiTest, ABindingWithoutAScriptShowsOrHidesItsTarget) {
    // With no script named, SetActive is carried out on the target object itself.
    Binding hide;
    hide.target = listener->owner();
    hide.operation = "SetActive";
    hide.argument = Value::of_bool(false);
    Binding unclear = hide;
    // A whole number 0 is not taken as false: this binding logs the single error, and the next one
    // does the hiding.
    unclear.argument = Value::of_int(0);
    button->on_click = {unclear, hide, bind("Ping")};
    button->click();
    EXPECT_FALSE(listener->owner()->active_self());
    EXPECT_EQ(debug_log().count_errors(), 1u);
    EXPECT_TRUE(debug_log().contains("SetActive on L needs true or false"));
    // The button's list holds a copy of the binding, so the changed one has to be assigned again.
    hide.argument = Value::of_bool(true);
    button->on_click = {hide};
    button->click();
    EXPECT_TRUE(listener->owner()->active_self());
}
