#pragma once
// The window's ears: plays what the game's sound log starts through
// SDL2_mixer, and follows each playing source every frame: its heard volume
// (hiding the scene's sound or music object silences it at once), its pitch
// (the car's engine) and its stop. Clips are WAV files named after the clip
// in the sounds folder the build writes (see app/sounds/make_sounds.cpp).
// Without an audio device the game plays on, silent, after one line saying so.
#include <SDL_mixer.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/sound_log.h"

namespace hs {

class Engine;
class AudioSource;

class AudioPlayer {
public:
    // Opens the audio device (SDL's audio part must be started); null with
    // the reason when there is none.
    static std::unique_ptr<AudioPlayer> open(const std::filesystem::path& sounds_dir, std::string& why);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Once a frame, after the game's tick: start the new voices, follow the rest.
    void update(Engine& engine);
    // Everything stops (a launch, the window closing).
    void stop_all();

    struct Playing {
        std::string clip;
        int volume = 0;     // the mixer's channel volume, 0..MIX_MAX_VOLUME
        float pitch = 1;
        bool loop = false;
    };
    std::vector<Playing> playing() const;

    // The folder the build wrote the game's sounds into, or HS_SOUNDS when set.
    static std::filesystem::path default_sounds_dir();

private:
    struct Mixer;  // the mixer's functions, opened at the first sound
    static const Mixer& mixer();
    struct Pitched;  // a loop resampled at its source's pitch
    struct Channel {
        Voice voice;
        float last_volume = 0;
        std::shared_ptr<Pitched> pitched;
    };
    explicit AudioPlayer(std::filesystem::path sounds_dir);
    Mix_Chunk* chunk(const std::string& clip);
    void start(Voice v);
    void follow(int channel, Channel& c);
    void halt(int channel);

    std::filesystem::path m_dir;
    std::map<std::string, Mix_Chunk*> m_chunks;  // null: no file for the clip (said once)
    std::map<int, Channel> m_channels;
};

}  // namespace hs
