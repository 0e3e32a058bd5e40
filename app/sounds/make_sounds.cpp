// make_sounds DIR: writes the game's sound effects and music loops as WAV
// files (16-bit mono, 22050 Hz) into DIR. Every sound is made here from
// tones, noise and envelopes, so the game ships no recorded audio and the
// build downloads nothing. Loops are cut on whole periods so they repeat
// without a click.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int k_rate = 22050;
constexpr double k_pi = 3.14159265358979323846;

using Samples = std::vector<double>;

// The length is fixed here: the helpers below add into the buffer and drop what runs past its end.
// Fractions of a sample are cut, so 0.05 s gives 1102 samples.
Samples silence(double seconds) { return Samples(std::size_t(seconds * k_rate), 0.0); }

// Twelve semitones double the frequency: note(12) is 880 Hz and note(-12) is 220 Hz.
double note(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// Adds a tone of frequency f from t0 for len seconds, with a shape and an envelope.
enum class Wave { Sine, Square, Saw, Triangle };
// Phase counts cycles, not radians, and only its fraction matters, so callers may let it grow. The
// triangle starts at its top: 1 at x = 0, 0 at 0.25, -1 at 0.5.
double wave(Wave w, double phase) {
    double x = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine: return std::sin(2 * k_pi * x);
        case Wave::Square: return x < 0.5 ? 0.6 : -0.6;
        case Wave::Saw: return 2 * x - 1;
        case Wave::Triangle: return 4 * std::fabs(x - 0.5) - 1;
    }
    return 0;
}

void tone(Samples& s, double t0, double len, double f0, double f1, Wave w, double amp, double attack = 0.005,
          double release = 0.05) {
    std::size_t a = std::size_t(t0 * k_rate), n = std::size_t(len * k_rate);
    double phase = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        double t = double(i) / k_rate;
        double f = f0 + (f1 - f0) * (t / len);
        // Phase is summed step by step because the frequency may glide. Computing f * t instead
        // would sweep twice as far: a glide from 1800 to 1200 Hz would end up sounding at 600.
        phase += f / k_rate;
        // The level rises over attack seconds and falls to zero at len over release seconds. The
        // floor of 1e-4 prevents a division by zero when a caller passes 0, leaving a ramp of
        // about two samples.
        double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::min(1.0, (len - t) / std::max(release, 1e-4));
        s[a + i] += amp * env * wave(w, phase);
    }
}

// A struck tone that dies away: bells, plucks, coins.
void pluck(Samples& s, double t0, double len, double f, double amp, double decay, Wave w = Wave::Sine) {
    std::size_t a = std::size_t(t0 * k_rate), n = std::size_t(len * k_rate);
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        double t = double(i) / k_rate;
        // Decay is a rate per second: 20 leaves about 0.14 of the level after 0.1 s. The 2 ms ramp
        // keeps the start from clicking.
        double env = std::exp(-t * decay) * std::min(1.0, t / 0.002);
        // The pitch is constant, so f * t serves as the phase. The overtone at 2.01 rather than 2
        // drifts slowly against the main tone.
        s[a + i] += amp * env * (wave(w, f * t) + 0.3 * wave(Wave::Sine, 2.01 * f * t));
    }
}

// The fixed seed makes runs repeatable. All noise draws from this one generator, so adding,
// removing or reordering noisy sounds changes those made after them.
std::mt19937 g_rng(20240517);

// Noise through a one-pole low-pass (cut 0..1, smaller is darker).
void noise(Samples& s, double t0, double len, double amp, double cut, const std::function<double(double)>& env) {
    std::uniform_real_distribution<double> d(-1, 1);
    std::size_t a = std::size_t(t0 * k_rate), n = std::size_t(len * k_rate);
    double y = 0;
    for (std::size_t i = 0; i < n && a + i < s.size(); ++i) {
        // Each step moves y the fraction cut of the way to a new random value. A cut of 1 would
        // pass the noise unchanged; a small one such as 0.08 also makes it much quieter, so amp
        // must be chosen together with cut.
        y += cut * (d(g_rng) - y);
        // The envelope gets seconds since this burst began, not since the start of the sound.
        s[a + i] += amp * env(double(i) / k_rate) * y;
    }
}

void write_wav(const std::filesystem::path& file, const Samples& s) {
    std::vector<std::int16_t> pcm(s.size());
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::fabs(v));
    // Layers may add up beyond 1, so loud sounds are scaled down to a peak of 0.89, which keeps
    // the 16-bit conversion in range. A peak of 1.78 gives a gain of 0.5; quieter sounds keep
    // their level.
    double gain = peak > 0.89 ? 0.89 / peak : 1.0;
    for (std::size_t i = 0; i < s.size(); ++i) pcm[i] = std::int16_t(std::lround(s[i] * gain * 32767));
    std::ofstream out(file, std::ios::binary);
    // These write the number's bytes as they lie in memory, which matches WAV's little-endian
    // layout only on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t bytes = std::uint32_t(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header, then the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(k_rate);
    u32(k_rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), std::streamsize(bytes));
    // A failed open also shows up here, since writes to a failed stream do nothing and leave it
    // failed.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// ---- music: chords and a tune over a beat, looped on whole bars ----

struct Song {
    double bpm;
    std::vector<std::vector<int>> chords;  // one per bar, semitones from A4
    std::vector<int> tune;                 // one note per beat, 99 = rest
    Wave lead;
    double swing_bass;
};

Samples song(const Song& m) {
    const double beat = 60.0 / m.bpm;
    const double bar = 4 * beat;
    // The chords alone set the length, at four beats a bar: four chords at 120 bpm make 8 s. The
    // tune needs four entries per chord; notes past the end would be dropped without an error.
    Samples s = silence(bar * double(m.chords.size()));
    for (std::size_t b = 0; b < m.chords.size(); ++b) {
        double t = bar * double(b);
        // Each chord fades in and out within its own bar, so neither chord changes nor the loop's
        // seam jump in level.
        for (int n : m.chords[b]) tone(s, t, bar, note(n), note(n), Wave::Triangle, 0.07, 0.05, 0.2);
        // The bass takes the chord's first note an octave down, so a chord must not be empty and
        // its order matters. For a chord starting at -5 the bass alternates between -17 and, seven
        // semitones up, -10.
        int root = m.chords[b].front() - 12;
        for (int k = 0; k < 4; ++k) pluck(s, t + k * beat, beat * 0.9, note(k % 2 ? root + 7 : root), 0.22, 6);
        for (int k = 0; k < 8; ++k)
            noise(s, t + k * beat / 2, 0.05, k % 2 ? 0.05 : 0.09, 0.9, [](double x) { return std::exp(-x * 80); });
    }
    // A rest still uses up its beat. Notes last 0.85 of a beat, so a repeated pitch is heard as
    // separate notes.
    for (std::size_t i = 0; i < m.tune.size(); ++i)
        if (m.tune[i] != 99) tone(s, beat * double(i), beat * 0.85, note(m.tune[i]), note(m.tune[i]), m.lead, 0.12, 0.01, 0.08);
    return s;
}

// Calls play(index, note) for each note in turn.
void arpeggio(std::initializer_list<int> notes, const std::function<void(int, int)>& play) {
    int i = 0;
    for (int n : notes) play(i++, n);
}

void make_all(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    // Writing comes last for each sound, once all its layers are mixed, because the gain depends
    // on the peak of the whole.
    auto put = [&](const char* name, const Samples& s) { write_wav(dir / (std::string(name) + ".wav"), s); };

    Samples click = silence(0.05);
    tone(click, 0, 0.04, 1800, 1200, Wave::Sine, 0.6, 0.001, 0.03);
    noise(click, 0, 0.02, 0.3, 0.7, [](double t) { return std::exp(-t * 200); });
    put("click", click);

    Samples coin = silence(0.45);
    pluck(coin, 0, 0.1, note(14), 0.5, 20, Wave::Square);   // B5
    // The second note starts 0.02 s before the first ends and runs exactly to the end of the
    // buffer.
    pluck(coin, 0.08, 0.37, note(19), 0.5, 9, Wave::Square); // E6
    put("coin", coin);

    Samples pickup = silence(0.2);
    tone(pickup, 0, 0.18, 420, 980, Wave::Triangle, 0.6, 0.005, 0.06);
    put("pickup", pickup);

    Samples door = silence(0.9);
    tone(door, 0, 0.55, 180, 260, Wave::Saw, 0.12, 0.05, 0.1);
    // The scrape swells and fades about 9.5 times a second (60 / 2π); the thud follows at 0.55 s,
    // where it stops.
    noise(door, 0, 0.55, 0.25, 0.08, [](double t) { return 0.5 + 0.5 * std::sin(t * 60); });
    noise(door, 0.55, 0.3, 0.8, 0.2, [](double t) { return std::exp(-t * 25); });
    tone(door, 0.55, 0.2, 90, 60, Wave::Sine, 0.6, 0.002, 0.15);
    put("door", door);

    // A sizzle that loops: crackles over hiss, two seconds.
    Samples cooking = silence(2.0);
    noise(cooking, 0, 2.0, 0.25, 0.5, [](double) { return 1.0; });
    // The latest crackle ends by 1.98 s, so none is cut off at the loop's end.
    std::uniform_real_distribution<double> when(0, 1.95);
    for (int i = 0; i < 60; ++i)
        noise(cooking, when(g_rng), 0.03, 0.7, 0.9, [](double t) { return std::exp(-t * 150); });
    put("cooking", cooking);

    // The engine: a rough low hum, 50 Hz for exactly one second (whole periods).
    Samples engine = silence(1.0);
    // A 50 Hz period is exactly 441 samples. Zero attack and release keep the hum level across the
    // seam, where a fade would be heard as a dip every second.
    tone(engine, 0, 1.0, 50, 50, Wave::Saw, 0.35, 0, 0);
    tone(engine, 0, 1.0, 100, 100, Wave::Square, 0.15, 0, 0);
    tone(engine, 0, 1.0, 150, 150, Wave::Sine, 0.2, 0, 0);
    put("engine", engine);

    Samples horn = silence(0.5);
    tone(horn, 0, 0.45, 392, 392, Wave::Square, 0.35, 0.01, 0.05);
    tone(horn, 0, 0.45, 494, 494, Wave::Square, 0.3, 0.01, 0.05);
    put("horn", horn);

    Samples whistle = silence(0.7);
    {
        std::size_t n = std::size_t(0.65 * k_rate);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            double t = double(i) / k_rate;
            // Written out by hand because tone() can only glide in a straight line: this pitch
            // swings between 2650 and 3150 Hz, 28 times a second. The 0.65 s loop stays inside the
            // 0.7 s buffer, so it needs no bounds check.
            phase += (2900 + 250 * std::sin(2 * k_pi * 28 * t)) / k_rate;
            whistle[i] += 0.5 * std::min(1.0, t / 0.02) * std::min(1.0, (0.65 - t) / 0.05) * std::sin(2 * k_pi * phase);
        }
        noise(whistle, 0, 0.65, 0.08, 0.9, [](double) { return 1.0; });
    }
    put("whistle", whistle);

    Samples goal = silence(2.0);
    // The roar builds for 0.3 s, holds until 0.8 s, then decays to about 0.09 of its level at the
    // end.
    noise(goal, 0, 2.0, 0.7, 0.25, [](double t) { return std::min(1.0, t / 0.3) * std::exp(-std::max(0.0, t - 0.8) * 2); });
    arpeggio({3, 7, 10, 15}, [&](int i, int n) { pluck(goal, 0.1 + 0.12 * i, 1.2, note(n), 0.3, 3, Wave::Square); });
    put("goal", goal);

    Samples complete = silence(1.2);
    arpeggio({3, 7, 10, 15}, [&](int i, int n) { pluck(complete, 0.13 * i, 0.8, note(n), 0.45, 4, Wave::Triangle); });
    // The held note enters at 0.52 s, the step after the fourth pluck (4 * 0.13). Changing that
    // spacing means moving this start too.
    tone(complete, 0.52, 0.6, note(15), note(15), Wave::Square, 0.15, 0.01, 0.3);
    put("complete", complete);

    Samples failed = silence(1.1);
    // Notes start every 0.2 s but last 0.25 s, so they overlap slightly; each sags 3 percent,
    // about half a semitone.
    arpeggio({-2, -4, -6, -9}, [&](int i, int n) { tone(failed, 0.2 * i, 0.25, note(n), note(n) * 0.97, Wave::Square, 0.3, 0.01, 0.08); });
    put("failed", failed);

    Samples hurry = silence(1.0);  // tick ... tock, one second, looped
    // Ticks at 0 and 0.5 s stay evenly spaced when the one-second buffer repeats.
    pluck(hurry, 0, 0.08, 2000, 0.5, 60);
    pluck(hurry, 0.5, 0.08, 1500, 0.5, 60);
    put("hurry", hurry);

    Samples timeup = silence(0.8);
    tone(timeup, 0, 0.7, 180, 170, Wave::Saw, 0.4, 0.01, 0.05);
    // Staying 2 Hz above the saw makes the pair throb twice a second.
    tone(timeup, 0, 0.7, 182, 172, Wave::Square, 0.2, 0.01, 0.05);
    put("timeup", timeup);

    Samples alarm = silence(1.0);  // beep-beep, pause; looped
    for (double t : {0.0, 0.15, 0.3}) tone(alarm, t, 0.1, 1046, 1046, Wave::Square, 0.35, 0.002, 0.01);
    put("alarm", alarm);

    Samples doorbell = silence(1.4);
    pluck(doorbell, 0, 0.7, note(7), 0.5, 3);
    pluck(doorbell, 0.5, 0.9, note(3), 0.5, 3);
    put("doorbell", doorbell);

    Samples cycle_bell = silence(0.7);
    pluck(cycle_bell, 0, 0.3, 2200, 0.4, 12);
    pluck(cycle_bell, 0.15, 0.5, 2200, 0.4, 8);
    put("cycle_bell", cycle_bell);

    Samples hit = silence(0.3);
    tone(hit, 0, 0.25, 120, 50, Wave::Sine, 0.8, 0.001, 0.2);
    noise(hit, 0, 0.08, 0.5, 0.4, [](double t) { return std::exp(-t * 50); });
    put("hit", hit);

    // Music, one loop per place: the menu, the family's story, the day mode,
    // football, and the music room of the story's level 10.
    put("menu_music", song({104, {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}},
                            {10, 99, 12, 10, 7, 99, 5, 7, 3, 99, 7, 10, 8, 7, 5, 99}, Wave::Triangle, 0}));
    // Eight bars at 96 bpm, 20 s in all, so the tune has 32 entries.
    put("family_music", song({96, {{-9, -5, -2}, {-4, 0, 3}, {-7, -4, 0}, {-2, 2, 5}, {-9, -5, -2}, {-4, 0, 3}, {-2, 2, 5}, {-9, -5, -2}},
                              {3, 5, 7, 99, 8, 7, 5, 3, 0, 3, 5, 99, 7, 5, 3, 99,
                               3, 5, 7, 10, 12, 10, 8, 7, 5, 7, 8, 99, 3, 99, 99, 99}, Wave::Sine, 0}));
    put("day_music", song({120, {{-5, -1, 2}, {0, 4, 7}, {-3, 0, 4}, {2, 5, 9}},
                           {7, 9, 11, 14, 12, 11, 9, 7, 4, 7, 9, 99, 11, 9, 7, 99}, Wave::Square, 0}));
    put("football_music", song({132, {{-7, -3, 0}, {-2, 2, 5}, {-7, -3, 0}, {0, 4, 7}},
                                {5, 5, 8, 5, 10, 8, 5, 99, 5, 5, 8, 12, 10, 8, 7, 99}, Wave::Saw, 0}));
    // The closing rests fill out the fourth bar, keeping 16 entries for four chords.
    put("level10", song({88, {{0, 3, 7}, {-4, 0, 3}, {-7, -3, 0}, {-5, -1, 2}},
                         {12, 10, 7, 10, 8, 7, 3, 99, 5, 7, 8, 10, 7, 99, 99, 99}, Wave::Sine, 0}));
}

}  // namespace

// Exits with 2 for wrong usage and 1 when a folder or file fails; sounds written before the
// failure stay in DIR.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_sounds DIR\n";
        return 2;
    }
    try {
        make_all(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make_sounds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
