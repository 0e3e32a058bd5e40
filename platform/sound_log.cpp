/*
 * Keeps a bounded record of clip starts and, while listening is on, a queue of voices. record()
 * feeds both; heard() and count() search the record, and take_voices() empties the queue, so a
 * start is handed over at most once.
 */
#include "platform/sound_log.h"

#include <algorithm>
#include <cctype>

#include "platform/media.h"

namespace hs {

bool clip_matches(std::string_view clip, std::string_view part) {
    auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    auto it = std::search(clip.begin(), clip.end(), part.begin(), part.end(),
                          [&](char a, char b) { return lower(a) == lower(b); });
    // With an empty clip, search returns end even for an empty part, which should still match.
    return it != clip.end() || part.empty();
}

void SoundLog::record(const AudioSource& source, const std::string& clip, bool one_shot, double time) {
    if (m_starts.size() >= k_kept) m_starts.pop_front();
    // A one-shot is stored as not looping, even from a looping source.
    m_starts.push_back({clip, source.heard_volume(), source.loop && !one_shot, source.game_object().path(), time});
    if (m_listening) m_pending.push_back({clip, Ref<AudioSource>(const_cast<AudioSource*>(&source)), source.loop && !one_shot, one_shot});
}

bool SoundLog::heard(std::string_view part) const { return count(part) > 0; }

std::size_t SoundLog::count(std::string_view part) const {
    return std::size_t(std::count_if(m_starts.begin(), m_starts.end(),
                                     [&](const SoundStart& s) { return clip_matches(s.clip, part); }));
}

void SoundLog::set_listening(bool on) {
    m_listening = on;
    // Voices left queued would otherwise start late once listening resumes.
    if (!on) m_pending.clear();
}

std::vector<Voice> SoundLog::take_voices() {
    std::vector<Voice> out;
    out.swap(m_pending);
    return out;
}

}  // namespace hs
