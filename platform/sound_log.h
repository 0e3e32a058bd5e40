#pragma once
// What the game would have heard. Every clip an audible AudioSource starts
// is recorded here with its volume: scenarios (`expect sound`) and tests
// read the record, and the window's mixer takes the same starts as voices
// to play. Headless runs open no audio device; the record is all there is.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"

namespace hs {

class AudioSource;

struct SoundStart {
    std::string clip;
    float volume = 1;     // the source's heard volume when it started
    bool loop = false;
    std::string source;   // the source's object path
    double time = 0;      // real seconds since the launch
};

// One start handed to the mixer: the mixer follows the source for volume,
// pitch, stop and hiding while the voice plays.
struct Voice {
    std::string clip;
    Ref<AudioSource> source;
    bool loop = false;
    bool one_shot = false;  // play_one_shot: not stopped by stop(), only by silence
};

class SoundLog {
public:
    // The record keeps the latest starts; a long session drops the oldest.
    static constexpr std::size_t k_kept = 4096;

    void record(const AudioSource& source, const std::string& clip, bool one_shot, double time);
    const std::deque<SoundStart>& starts() const { return m_starts; }
    // A clip whose name contains part, ignoring case, started.
    bool heard(std::string_view part) const;
    std::size_t count(std::string_view part) const;
    void clear() { m_starts.clear(); m_pending.clear(); }

    // The mixer's side: voices queue only while a mixer listens.
    void set_listening(bool on);
    bool listening() const { return m_listening; }
    std::vector<Voice> take_voices();

private:
    std::deque<SoundStart> m_starts;
    std::vector<Voice> m_pending;
    bool m_listening = false;
};

// The clip name contains part, ignoring ASCII case.
bool clip_matches(std::string_view clip, std::string_view part);

}  // namespace hs
