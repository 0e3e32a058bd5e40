/*
 * Plays the game's sounds through SDL2_mixer, whose functions are bound from the shared library at
 * run time. Once a frame update() forgets the channels that have run out, starts the voices taken
 * from the engine's sound log, then lets follow() adjust or end what is playing by the state of
 * its source. m_channels pairs a mixer channel with its voice, so halting and erasing go together
 * in halt() and stop_all(). A loop carries a Pitched effect that the mixer runs on the audio
 * thread, and the atomic pitch is how update() steers it.
 */
#include "app/audio_player.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/engine.h"
#include "platform/late_library.h"
#include "platform/log.h"
#include "platform/media.h"

#ifndef HS_SOUNDS_DIR
#define HS_SOUNDS_DIR "sounds"
#endif

namespace hs {

namespace {

constexpr int k_rate = 44100;
// open() asks the mixer for this many channels; when they are all taken, start() drops the new
// sound.
constexpr int k_channels = 32;

int mixer_volume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

// The mixer, opened when sound is first wanted (after the first frame; see
// platform/late_library.h).
struct AudioPlayer::Mixer {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_RegisterEffect) RegisterEffect = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    std::string error;  // why there is no mixer; empty when there is
};

// The table is built on the first call and kept, failure included, so a library that could not be
// bound is not tried again.
const AudioPlayer::Mixer& AudioPlayer::mixer() {
    static const Mixer api = [] {
        // Static, so the library object lasts as long as the function pointers taken from it.
        static LateLibrary library("libSDL2_mixer-2.0.so.0");
        Mixer m;
        std::string why;
        // The chain stops at the first name that fails to bind and leaves the later pointers null,
        // so error must be checked before the table is used.
        if (!(library.bind(m.OpenAudio, "Mix_OpenAudio", why) &&
                  library.bind(m.AllocateChannels, "Mix_AllocateChannels", why) &&
                  library.bind(m.FreeChunk, "Mix_FreeChunk", why) &&
                  library.bind(m.CloseAudio, "Mix_CloseAudio", why) &&
                  library.bind(m.LoadWAV, "Mix_LoadWAV", why) &&
                  library.bind(m.HaltChannel, "Mix_HaltChannel", why) &&
                  library.bind(m.PlayChannel, "Mix_PlayChannel", why) &&
                  library.bind(m.QuerySpec, "Mix_QuerySpec", why) &&
                  library.bind(m.RegisterEffect, "Mix_RegisterEffect", why) &&
                  library.bind(m.Volume, "Mix_Volume", why) &&
                  library.bind(m.Playing, "Mix_Playing", why)))
            m.error = why;
        return m;
    }();
    return api;
}

// The mixer cannot change a chunk's rate, so a loop that must follow a pitch
// plays through an effect that writes the clip resampled at that pitch over
// what the channel would have played; the channel's volume still applies.
struct AudioPlayer::Pitched {
    const Mix_Chunk* chunk = nullptr;
    int channels = 2;
    double position = 0;  // in frames of the clip; the audio thread's own
    std::atomic<float> pitch{1};

    static void effect(int, void* stream, int len, void* self) {
        auto* p = static_cast<Pitched*>(self);
        auto* out = static_cast<std::int16_t*>(stream);
        const auto* in = reinterpret_cast<const std::int16_t*>(p->chunk->abuf);
        const int ch = p->channels;
        // alen counts bytes and a frame holds one 16-bit sample per channel: 176400 bytes of
        // stereo are 44100 frames.
        const long frames = long(p->chunk->alen) / (2 * ch);
        const int out_frames = len / (2 * ch);
        // Too short to blend between two frames; the channel's own output stays as it was.
        if (frames < 2) return;
        const double step = std::clamp(double(p->pitch.load()), 0.1, 4.0);
        for (int i = 0; i < out_frames; ++i) {
            const long a = long(p->position);
            const double t = p->position - double(a);
            // The frame after the last is the first, which blends the seam of the loop: with 1000
            // frames, position 999.25 mixes three quarters of frame 999 with a quarter of frame 0.
            const long b = (a + 1) % frames;
            for (int c = 0; c < ch; ++c)
                out[i * ch + c] = std::int16_t(double(in[a * ch + c]) * (1 - t) + double(in[b * ch + c]) * t);
            // The position outlives the call, so the next buffer carries on where this one ended.
            // At pitch 1.5 it runs 0, 1.5, 3, 4.5 and wraps at the clip's end.
            p->position = std::fmod(p->position + step, double(frames));
        }
    }
    // Nothing to free here: the Channel entry owns the Pitched through its shared_ptr.
    static void done(int, void*) {}
};

std::filesystem::path AudioPlayer::default_sounds_dir() {
    if (const char* d = std::getenv("HS_SOUNDS"); d && *d) return d;
    return HS_SOUNDS_DIR;
}

std::unique_ptr<AudioPlayer> AudioPlayer::open(const std::filesystem::path& sounds_dir, std::string& why) {
    if (!mixer().error.empty()) {
        why = mixer().error;
        return nullptr;
    }
    if (mixer().OpenAudio(k_rate, AUDIO_S16SYS, 2, 1024) != 0) {
        // Mix_GetError is a macro for SDL_GetError, so it needs no entry in the table.
        why = std::string("no audio device (") + Mix_GetError() + ")";
        return nullptr;
    }
    mixer().AllocateChannels(k_channels);
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(sounds_dir));
}

AudioPlayer::AudioPlayer(std::filesystem::path sounds_dir) : m_dir(std::move(sounds_dir)) {}

AudioPlayer::~AudioPlayer() {
    // Channels must fall silent before their chunks are freed, and the chunks go before the device
    // closes.
    stop_all();
    for (auto& [name, c] : m_chunks)
        if (c) mixer().FreeChunk(c);
    mixer().CloseAudio();
}

Mix_Chunk* AudioPlayer::chunk(const std::string& clip) {
    auto it = m_chunks.find(clip);
    if (it != m_chunks.end()) return it->second;
    std::filesystem::path file = m_dir / (clip + ".wav");
    Mix_Chunk* c = mixer().LoadWAV(file.string().c_str());
    if (!c) debug_log().warning("sound: cannot play clip \"" + clip + "\": " + file.string() + ": " + Mix_GetError());
    // A failed load is stored as null too, so the file is looked for and warned about once per
    // clip.
    m_chunks[clip] = c;
    return c;
}

void AudioPlayer::halt(int channel) {
    mixer().HaltChannel(channel);  // removes the channel's effects too
    // Erased after the halt, since this may free the Pitched that the effect was still reading.
    m_channels.erase(channel);
}

void AudioPlayer::stop_all() {
    mixer().HaltChannel(-1);
    m_channels.clear();
}

void AudioPlayer::start(Voice v) {
    AudioSource* s = v.source.get();
    if (!s) return;
    // A source plays one clip at a time: play() again starts it afresh.
    if (!v.one_shot) {
        // Collected first because halt() erases from m_channels, which would upset the loop over
        // it.
        std::vector<int> same;
        for (auto& [ch, c] : m_channels)
            if (!c.voice.one_shot && c.voice.source == s) same.push_back(ch);
        for (int ch : same) halt(ch);
    }
    Mix_Chunk* c = chunk(v.clip);
    if (!c) return;
    // Channel -1 takes a free one, and a loop count of -1 repeats without end.
    int ch = mixer().PlayChannel(-1, c, v.loop ? -1 : 0);
    if (ch < 0) return;  // every channel busy: the newest sound gives way
    // v is moved from here on; s and c were taken out of it beforehand and stay usable.
    Channel entry{std::move(v), s->heard_volume(), nullptr};
    if (entry.voice.loop) {
        auto p = std::make_shared<Pitched>();
        int freq = 0, chans = 2;
        Uint16 format = 0;
        mixer().QuerySpec(&freq, &format, &chans);
        p->chunk = c;
        p->channels = chans;
        p->pitch = s->pitch;
        // The effect reads and writes 16-bit samples, so with another device format the loop plays
        // at its recorded pitch and entry.pitched stays null.
        if (format == AUDIO_S16SYS && mixer().RegisterEffect(ch, &Pitched::effect, &Pitched::done, p.get()))
            entry.pitched = std::move(p);
    }
    mixer().Volume(ch, mixer_volume(entry.last_volume));
    m_channels[ch] = std::move(entry);
}

void AudioPlayer::follow(int channel, Channel& c) {
    AudioSource* s = c.voice.source.get();
    if (!s) {
        // Gone with its scene: a loop ends, a short clip plays out.
        if (c.voice.loop) halt(channel);
        return;
    }
    const float v = s->heard_volume();
    // A source that stops ends its loop or clip, but a one-shot plays on until it finishes or its
    // volume reaches zero. After halt() the reference c is dangling, hence the return.
    if (v <= 0 || (!c.voice.one_shot && !s->is_playing())) {
        halt(channel);
        return;
    }
    if (v != c.last_volume) {
        c.last_volume = v;
        mixer().Volume(channel, mixer_volume(v));
    }
    if (c.pitched) c.pitched->pitch = s->pitch;
}

void AudioPlayer::update(Engine& engine) {
    SoundLog& log = engine.sounds();
    if (!log.listening()) {
        // A new run, or the first look: what was left playing belongs to the
        // last one, and the loops this one started before we listened
        // (music on awake) join now.
        stop_all();
        log.set_listening(true);
        for (AudioSource* s : engine.find_objects_of_type<AudioSource>())
            if (s->is_playing() && s->loop && s->audible()) start({s->clip, s, true, false});
    }
    // Finished channels go first, because start() may be handed the same channel numbers again for
    // the new voices.
    std::vector<int> done;
    for (auto& [ch, c] : m_channels)
        if (!mixer().Playing(ch)) done.push_back(ch);
    for (int ch : done) m_channels.erase(ch);
    for (Voice& v : log.take_voices()) start(std::move(v));
    // follow() may erase its own entry through halt(), so the channel numbers are copied and
    // looked up again one by one.
    std::vector<int> chans;
    for (auto& [ch, c] : m_channels) chans.push_back(ch);
    for (int ch : chans) {
        auto it = m_channels.find(ch);
        if (it != m_channels.end()) follow(ch, it->second);
    }
}

std::vector<AudioPlayer::Playing> AudioPlayer::playing() const {
    std::vector<Playing> out;
    for (auto& [ch, c] : m_channels) {
        if (!mixer().Playing(ch)) continue;
        // A volume of -1 asks the mixer for the current value without changing it.
        out.push_back({c.voice.clip, mixer().Volume(ch, -1), c.pitched ? c.pitched->pitch.load() : 1.0f, c.voice.loop});
    }
    return out;
}

}  // namespace hs
