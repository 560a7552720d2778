// Short sounds and the music loop, synthesized from sine partials with envelopes.
#include <sndfile.h>

#include <cmath>

#include "tools/art/pictures.h"

namespace art {
namespace {

constexpr int kRate = 44100;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a soft bell-like tone: a few harmonics with an exponential decay.
// With wrap, a tail running past the end continues at the start, so a loop has no seam.
void Tone(std::vector<float>& out, double start, double length, double hz, double gain, double decay = 6.0,
          bool wrap = false) {
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && (wrap || s0 + i < out.size()); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.03);
        const double env = attack * release * std::exp(-decay * t);
        const double w = 2 * M_PI * hz * t;
        const double v = std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
        out[(s0 + i) % out.size()] += static_cast<float>(gain * env * v);
    }
}

void Noise(std::vector<float>& out, double start, double length, double gain, double decay, uint64_t seed) {
    Rng rng(std::to_string(seed));
    const size_t s0 = static_cast<size_t>(start * kRate);
    const size_t n = static_cast<size_t>(length * kRate);
    double lp = 0;
    for (size_t i = 0; i < n && s0 + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        lp += (rng.Real(-1, 1) - lp) * 0.35;
        out[s0 + i] += static_cast<float>(gain * std::exp(-decay * t) * lp);
    }
}

void Normalize(std::vector<float>& v, double peak) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    if (m <= 0) return;
    for (float& x : v) x = static_cast<float>(x / m * peak);
}

std::vector<float> Buffer(double seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }

std::vector<float> Music() {
    // I-V-vi-IV in C at 100 bpm, twice round: 19.2 s.
    const double beat = 0.6;
    const int chords[4][3] = {{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}};
    const int bars = 8;
    auto out = Buffer(bars * 4 * beat);
    for (int bar = 0; bar < bars; ++bar) {
        const auto& c = chords[bar % 4];
        const double t0 = bar * 4 * beat;
        Tone(out, t0, 4 * beat - 0.05, NoteHz(c[0] - 12), 0.35, 1.2, true);  // bass
        for (int k = 0; k < 8; ++k) {
            // Arpeggio up and down the chord, eighth notes.
            static const int kPattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
            const int note = c[kPattern[k]] + (k >= 4 ? 12 : 0);
            Tone(out, t0 + k * beat / 2, beat / 2 + 0.2, NoteHz(note), 0.18, 5.0, true);
        }
        Tone(out, t0, 2 * beat, NoteHz(c[2] + 12), 0.10, 2.0, true);
    }
    Normalize(out, 0.55);
    return out;
}

// The jury's drum roll under the vote: a pulse that quickens, a rising pad, a cymbal at the end. Percussion
// and one held chord, so it sits over the game's music in any key.
std::vector<float> VoteMusic() {
    const double length = 12.0;
    auto out = Buffer(length);
    double t = 0;
    uint64_t seed = 100;
    while (t < length - 1.6) {
        const double gap = 0.16 - 0.09 * (t / length);  // the roll tightens as the verdict nears
        Noise(out, t, 0.09, 0.35 + 0.25 * t / length, 45, seed++);
        t += gap;
    }
    for (double beat = 0; beat < length - 1.6; beat += 1.0) {
        Tone(out, beat, 0.35, 55, 0.9, 14);  // kick
        Tone(out, beat, 0.2, 110, 0.3, 20);
    }
    for (int note : {57, 64, 69}) Tone(out, 0.5, length - 2.2, NoteHz(note), 0.06, 0.05);
    Noise(out, length - 1.6, 1.5, 1.1, 2.5, 999);  // cymbal
    Tone(out, length - 1.6, 1.4, 55, 1.0, 4);
    Normalize(out, 0.6);
    return out;
}

}  // namespace

std::vector<Sound> MakeSounds() {
    std::vector<Sound> v;
    {
        auto s = Buffer(0.08);
        Tone(s, 0, 0.08, 1400, 0.6, 60);
        Noise(s, 0, 0.02, 0.3, 200, 1);
        Normalize(s, 0.7);
        v.push_back({"sounds/click.wav", kRate, s});
    }
    {
        auto s = Buffer(0.35);
        Noise(s, 0, 0.06, 1.0, 60, 2);
        Noise(s, 0.12, 0.2, 0.8, 30, 3);
        Tone(s, 0.12, 0.08, 260, 0.3, 40);
        Normalize(s, 0.8);
        v.push_back({"sounds/camera.wav", kRate, s});
    }
    v.push_back({"sounds/music.wav", kRate, Music()});
    {
        auto s = Buffer(0.45);
        Tone(s, 0, 0.3, NoteHz(76), 0.5, 8);
        Tone(s, 0.1, 0.35, NoteHz(81), 0.5, 7);
        Normalize(s, 0.7);
        v.push_back({"sounds/vote.wav", kRate, s});
    }
    v.push_back({"sounds/vote_music.wav", kRate, VoteMusic()});
    {
        auto s = Buffer(0.05);
        Tone(s, 0, 0.05, 2200, 0.5, 90);
        Normalize(s, 0.6);
        v.push_back({"sounds/roulette_tick.wav", kRate, s});
    }
    {
        auto s = Buffer(1.4);
        const int notes[] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) Tone(s, k * 0.12, 1.4 - k * 0.12, NoteHz(notes[k]), 0.4, 3);
        Normalize(s, 0.75);
        v.push_back({"sounds/roulette_win.wav", kRate, s});
    }
    return v;
}

bool WriteWav(const Sound& s, const std::string& path) {
    SF_INFO info{};
    info.samplerate = s.sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    const sf_count_t n = static_cast<sf_count_t>(s.samples.size());
    const bool ok = sf_write_float(f, s.samples.data(), n) == n;
    return sf_close(f) == 0 && ok;
}

}  // namespace art
