// The sound log: what would have been heard. Only audible starts count
// (a hidden parent, a disabled or muted source is silence), a looping source
// on a parent that is shown again starts afresh, a source above another sets
// its group's level, cues play on showing and on
// an animator's state, and the car's engine follows its speed in pitch.
#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "platform/input.h"
#include "platform/kits/car_sound.h"
#include "platform/kits/vehicle.h"
#include "platform/media.h"
#include "platform/platform_types.h"
#include "platform/sound_cue.h"

using namespace hs;
using hs::test::EngineTest;

namespace {

class SoundTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        register_platform_types();
        scene([this](Scene& s) {
            effects = s.create_object("SoundSource");
            click = s.create_object("ClickSound", effects)->add_component<AudioSource>();
            click->clip = "click";
            music = s.create_object("MusicSource")->add_component<AudioSource>();
            music->clip = "menu_music";
            music->loop = true;
            music->play_on_awake = true;
        });
    }
    std::vector<std::string> heard() const {
        std::vector<std::string> out;
        for (const SoundStart& s : engine->sounds().starts()) out.push_back(s.clip);
        return out;
    }
    GameObject* effects = nullptr;
    AudioSource *click = nullptr, *music = nullptr;
};

TEST_F(SoundTest, OnlyAudibleStartsAreHeard) {
    EXPECT_THAT(heard(), ::testing::ElementsAre("menu_music"));  // played on awake
    click->play();
    struct Case {
        const char* what;
        std::function<void(bool)> silence;
    } cases[] = {
        {"parent hidden", [&](bool on) { effects->set_active(!on); }},
        {"source disabled", [&](bool on) { click->set_enabled(!on); }},
        {"muted", [&](bool on) { click->mute = on; }},
        {"volume 0", [&](bool on) { click->volume = on ? 0.0f : 1.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.silence(true);
        EXPECT_EQ(click->heard_volume(), 0);
        click->play();
        c.silence(false);
    }
    EXPECT_EQ(click->plays, 5);
    EXPECT_EQ(engine->sounds().count("click"), 1u);
    click->volume = 3;  // heard at most at full volume
    click->play_one_shot("");
    EXPECT_FLOAT_EQ(engine->sounds().starts().back().volume, 1);
    EXPECT_EQ(engine->sounds().starts().back().source, "SoundSource/ClickSound");
}

// A source on the object above sets its group's level: the scene's sound
// player turned down turns its effects down with it.
TEST_F(SoundTest, ASourceAboveSetsTheLevelOfItsGroup) {
    AudioSource* group = effects->add_component<AudioSource>();
    struct Case {
        float group, own, heard;
    } cases[] = {{1, 1, 1}, {0.5f, 1, 0.5f}, {0.5f, 0.5f, 0.25f}, {0, 1, 0}, {2, 0.5f, 0.5f}, {-1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        group->volume = c.group;
        click->volume = c.own;
        EXPECT_FLOAT_EQ(click->heard_volume(), c.heard);
    }
    group->volume = 0.4f;
    click->volume = 1;
    click->play();
    EXPECT_FLOAT_EQ(engine->sounds().starts().back().volume, 0.4f);
    group->volume = 0;
    click->play();
    EXPECT_EQ(engine->sounds().count("click"), 1u) << "a group at 0 is silence";
    group->set_enabled(false);
    EXPECT_FLOAT_EQ(click->heard_volume(), 1) << "a disabled source above sets no level";
}

TEST_F(SoundTest, NamesMatchAnyPartIgnoringCase) {
    EXPECT_TRUE(engine->sounds().heard("MUSIC"));
    EXPECT_TRUE(engine->sounds().heard("menu_m"));
    EXPECT_FALSE(engine->sounds().heard("family"));
}

TEST_F(SoundTest, HidingTheMusicStopsItAndShowingItStartsItAgain) {
    music->game_object().set_active(false);
    EXPECT_FALSE(music->is_playing());
    EXPECT_EQ(music->heard_volume(), 0);
    music->game_object().set_active(true);
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(engine->sounds().count("menu_music"), 2u);
}

TEST_F(SoundTest, TheMixerIsHandedVoicesOnlyWhileItListens) {
    click->play();
    EXPECT_TRUE(engine->sounds().take_voices().empty());
    engine->sounds().set_listening(true);
    click->play();
    click->play_one_shot("coin");
    std::vector<Voice> v = engine->sounds().take_voices();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].clip, "click");
    EXPECT_FALSE(v[0].one_shot);
    EXPECT_EQ(v[1].clip, "coin");
    EXPECT_TRUE(v[1].one_shot);
    EXPECT_EQ(v[0].source.get(), click);
    EXPECT_TRUE(engine->sounds().take_voices().empty());
}

TEST_F(SoundTest, CuesPlayOnShowingAndOnAnAnimatorsState) {
    Scene& s = *engine->scenes().active_scene();
    GameObject* msg = s.create_object("LevelCompMsg");
    msg->set_active(false);
    auto* cue = msg->add_component<SoundCue>();
    cue->sound = click;
    msg->set_active(true);
    EXPECT_EQ(engine->sounds().count("click"), 1u);

    GameObject* door = s.create_object("DoorLeaf");
    auto* anim = door->add_component<Animator>();
    anim->play("Closed");  // before the cue looks: not news
    auto* swing = door->add_component<SoundCue>();
    swing->sound = click;
    swing->when = CueWhen::State;
    swing->state = "Open";
    frames(1);
    anim->play("Closed");
    anim->play("Open");
    frames(1);
    EXPECT_EQ(engine->sounds().count("click"), 2u);

    // a looping cue stops when its object is hidden
    click->loop = true;
    cue->stop_on_hide = true;
    msg->set_active(false);
    EXPECT_FALSE(click->is_playing());
}

TEST_F(SoundTest, TheEngineRisesInPitchWithSpeedAndTheHornSounds) {
    Scene& s = *engine->scenes().active_scene();
    GameObject* car = s.create_object("Car");
    auto* v = car->add_component<VehicleController>();
    v->set_enabled(false);  // no body here: the test sets the speed the car would read
    auto* engine_sound = s.create_object("EngineSound", effects)->add_component<AudioSource>();
    engine_sound->clip = "engine";
    engine_sound->loop = true;
    auto* horn = s.create_object("HornSound", effects)->add_component<AudioSource>();
    horn->clip = "horn";
    auto* cs = car->add_component<CarSound>();
    cs->engine = engine_sound;
    cs->horn = horn;
    frames(1);
    EXPECT_TRUE(engine_sound->is_playing());
    EXPECT_FLOAT_EQ(engine_sound->pitch, cs->idle_pitch);
    v->speed = v->max_speed / 2;
    frames(1);
    EXPECT_FLOAT_EQ(engine_sound->pitch, (cs->idle_pitch + cs->top_pitch) / 2);
    v->speed = -100;  // backing up counts, and the top is the top
    frames(1);
    EXPECT_FLOAT_EQ(engine_sound->pitch, cs->top_pitch);
    // the sound switch off and on mid-drive: the engine comes back by itself
    effects->set_active(false);
    frames(1);
    effects->set_active(true);
    frames(1);
    EXPECT_TRUE(engine_sound->is_playing());
    EXPECT_EQ(engine->sounds().count("engine"), 2u);
    Input::get().press_key("Horn");
    frames(1);
    EXPECT_TRUE(engine->sounds().heard("horn"));
    car->set_active(false);
    EXPECT_FALSE(engine_sound->is_playing());
}

}  // namespace
