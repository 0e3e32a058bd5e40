// The window's mixer on SDL's dummy audio device: it plays what the menu
// starts, the music slider's effect reaches the channel (the menu hears
// music at 1 and is silent below it), and the engine's pitch follows the car.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "app/audio_player.h"
#include "app/game_types.h"
#include "menus/MainMenu.h"
#include "platform/data_folder.h"
#include "platform/game_host.h"
#include "platform/input.h"
#include "platform/media.h"
#include "platform/ui.h"
#include "tests/common/real_game_options.h"

using namespace hs;

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        std::string why;
        audio = AudioPlayer::open(AudioPlayer::default_sounds_dir(), why);
        ASSERT_TRUE(audio) << why;
        data = std::make_unique<DataFolder>(DataFolder::make_temporary());
        GameOptions go = test::real_game_options(data->path());
        Input::get().reset();
        host = std::make_unique<GameHost>(std::move(go));
    }
    void TearDown() override {
        host.reset();
        audio.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        data->remove_all();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->tick(1.0 / 60);
            audio->update(host->engine());
        }
    }
    int volume_of(const std::string& clip) const {
        for (const AudioPlayer::Playing& p : audio->playing())
            if (p.clip == clip) return p.volume;
        return -1;  // not playing
    }
    std::unique_ptr<AudioPlayer> audio;
    std::unique_ptr<DataFolder> data;
    std::unique_ptr<GameHost> host;
};

TEST_F(AudioPlayerTest, TheMenusMusicSliderChangesWhatIsHeard) {
    host->launch_into("MainMenu");
    frames(2);
    EXPECT_EQ(volume_of("menu_music"), MIX_MAX_VOLUME);
    ASSERT_TRUE(MainMenu::instance);
    Slider* music = MainMenu::instance->musicslider.get();
    ASSERT_NE(music, nullptr);
    music->set_value(1);  // the knob at the left end: off
    frames(1);
    EXPECT_EQ(volume_of("menu_music"), -1);
    music->set_value(0);  // at the right end: on again
    frames(1);
    EXPECT_EQ(volume_of("menu_music"), MIX_MAX_VOLUME);
    // a source's own volume reaches its channel
    GameObject* source = host->engine().find("MusicSource");
    ASSERT_NE(source, nullptr);
    AudioSource* src = source->get_component<AudioSource>();
    src->volume = 0.5f;
    frames(1);
    EXPECT_EQ(volume_of("menu_music"), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioPlayerTest, TheEngineLoopFollowsTheCarsPitchAndStopsWithIt) {
    host->launch_into("GamePlay");
    frames(2);
    GameObject* es = host->engine().find("SoundSource/EngineSound");
    ASSERT_NE(es, nullptr);
    AudioSource* engine_sound = es->get_component<AudioSource>();
    GameObject* car = nullptr;
    host->engine().for_each_object([&](GameObject& o) {
        if (!car && o.name() == "Car" && !o.parent()) car = &o;
    });
    ASSERT_NE(car, nullptr);
    car->set_active(true);
    frames(2);
    ASSERT_GE(volume_of("engine"), 0);
    frames(1);  // standing still: the car's idle pitch
    float pitch = 0;
    for (const AudioPlayer::Playing& p : audio->playing())
        if (p.clip == "engine") pitch = p.pitch;
    EXPECT_FLOAT_EQ(pitch, engine_sound->pitch);
    EXPECT_LT(pitch, 1.0f);
    car->set_active(false);
    frames(1);
    EXPECT_EQ(volume_of("engine"), -1);
}

}  // namespace
