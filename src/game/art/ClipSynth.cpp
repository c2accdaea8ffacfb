/*
 * Synthesises the game's sounds from short recipes of notes and noise. Make looks a name up in the
 * two clip tables and returns a clip that knows its length but holds a callback for its samples.
 * When run, the callback creates a Track of that length, lets the recipe mix into it through Play
 * and NoiseBurst, and scales the sum to the peak the recipe returns. Amplitudes inside a recipe
 * are therefore relative to each other, and the returned peak sets the loudness. Noise seeds are
 * fixed numbers, so the result is repeatable.
 */
#include "game/art/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

using engine::AudioClip;
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = ClipSynth::kSampleRate;

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 Hz. Fractions are allowed:
// Failed bends towards 63.5.
double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

enum class Wave { Sine, Triangle, Soft, Bell };

// One period of a waveform at phase p (cycles). "Soft" is a band-limited square (odd
// harmonics up to the 7th), "Bell" a sine with a quieter octave and twelfth.
double Osc(Wave w, double p) {
    const double x = 2.0 * kPi * p;
    switch (w) {
    case Wave::Sine:
        return std::sin(x);
    case Wave::Triangle: {
        // Only the fraction of the phase counts, as the caller lets it grow without wrapping. The
        // wave starts at -1, crosses 0 at a quarter cycle, peaks at 1 at half a cycle and falls
        // back.
        const double f = p - std::floor(p);
        return f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f;
    }
    case Wave::Soft:
        return (std::sin(x) + std::sin(3 * x) / 3.0 + std::sin(5 * x) / 5.0 +
                std::sin(7 * x) / 7.0) *
               0.8;
    case Wave::Bell:
        // The weights add up to 1, which keeps the sum within -1 to 1.
        return std::sin(x) * 0.7 + std::sin(2 * x) * 0.2 + std::sin(3 * x) * 0.1;
    }
    return 0.0;
}

// Deterministic noise so every run makes the same clips.
class Noise {
public:
    // A zero state would stay zero through all the shifts and xors below, so seed 0 becomes 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing by 2^31 maps the 32-bit state to 0 to 2, and the subtraction centres it, so
        // results lie between -1 and 1.
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// One tone for Track::Play. It sounds for duration plus release; the attack is part of the
// duration and adds no length. Times are in seconds and freq must be above zero when a sweep is
// set, because the sweep divides by it.
struct Note {
    double start = 0;      // seconds
    double duration = 0.1; // seconds until the release begins
    double freq = 440;
    double freqEnd = 0; // 0 = no sweep; else exponential sweep over the duration
    Wave wave = Wave::Sine;
    double amp = 0.5;
    double attack = 0.005;
    double decay = 0;      // > 0: exponential decay time constant while held
    double release = 0.05; // linear fade after the duration
    double vibrato = 0;    // semitones of a 5.5 Hz vibrato
};

// A mono buffer notes are mixed into. A looping buffer wraps tails around to its start, so
// the loop point is seamless.
class Track {
public:
    // The length is fixed here and the buffer does not grow later. LazyClip rounds in the same way
    // to announce the frame count.
    Track(double seconds, bool wrap)
        : samples_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f), wrap_(wrap) {}

    double seconds() const { return static_cast<double>(samples_.size()) / kRate; }

    // Samples past the end are dropped in a one-shot track and folded back to the start in a
    // looping one. The empty check also keeps the modulo from dividing by zero.
    void Add(std::size_t i, double v) {
        if (i >= samples_.size()) {
            if (!wrap_ || samples_.empty()) {
                return;
            }
            i %= samples_.size();
        }
        samples_[i] += static_cast<float>(v);
    }

    // Adds the note to what is already in the buffer, so notes may overlap and be played in any
    // time order.
    void Play(const Note& n) {
        const double total = n.duration + n.release;
        // A negative start is moved to 0 before the conversion to an unsigned index.
        const auto first = static_cast<std::size_t>(std::max(0.0, n.start) * kRate);
        const auto count = static_cast<std::size_t>(total * kRate);
        double phase = 0.0;
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / kRate;
            double f = n.freq;
            if (n.freqEnd > 0) {
                // Progress stops at 1, so the pitch rests at freqEnd during the release. The sweep
                // is even in pitch, not in Hz: 420 to 880 passes about 608 Hz halfway, not 650.
                // The tiny minimum avoids a division by zero.
                const double u = std::min(1.0, t / std::max(1e-6, n.duration));
                f = n.freq * std::pow(n.freqEnd / n.freq, u);
            }
            if (n.vibrato > 0) {
                // Swings the pitch up and down by the given semitones; 12 would be a full octave
                // each way.
                f *= std::pow(2.0, n.vibrato * std::sin(2 * kPi * 5.5 * t) / 12.0);
            }
            // The phase is summed sample by sample rather than computed as frequency times t. With
            // a changing frequency the product would jump and distort the sweep and the vibrato.
            phase += f / kRate;
            // With an attack of 0 the comparison is false from the first sample, so the division
            // is not reached and the note starts at full level.
            double env = t < n.attack ? t / n.attack : 1.0;
            if (n.decay > 0) {
                // The decay clock starts once the attack is over, so the note reaches its full
                // level first.
                env *= std::exp(-std::max(0.0, t - n.attack) / n.decay);
            }
            if (t > n.duration) {
                // The fade multiplies whatever level the decay has left, and reaches zero at
                // duration plus release, where the loop ends.
                env *= std::max(0.0, 1.0 - (t - n.duration) / std::max(1e-6, n.release));
            }
            Add(first + k, Osc(n.wave, phase) * env * n.amp);
        }
    }

    // Filtered noise burst: cutoff in Hz of a one-pole low-pass (0 = raw), decay constant.
    void NoiseBurst(double start, double duration, double amp, double decay, double cutoff,
                    uint32_t seed, bool highPass = false) {
        // A generator per burst makes its sound depend on its own seed alone, not on how many
        // bursts came before. The start must not be negative, as it is converted to an index
        // without a clamp.
        Noise noise(seed);
        // The share of the gap to the new sample that the filter closes per step. A cutoff of 3000
        // Hz gives about 0.35; a lower cutoff gives a smaller share and a duller sound.
        const double a = cutoff > 0 ? 1.0 - std::exp(-2 * kPi * cutoff / kRate) : 1.0;
        double low = 0.0;
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(duration * kRate);
        for (std::size_t k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / kRate;
            const double raw = noise.Next();
            low += a * (raw - low);
            const double v = highPass ? raw - low : low;
            // Three factors shape the burst: a 2 ms rise against a click, the exponential decay,
            // and a straight fade over the last 10 ms. A burst shorter than 10 ms is quieter
            // throughout: at 0.006 s the last factor starts at 0.6.
            const double env = std::min(1.0, t / 0.002) * std::exp(-t / decay) *
                               std::min(1.0, (duration - t) / 0.01);
            Add(first + k, v * env * amp);
        }
    }

    // Scales to the given peak so every clip sits at a known level.
    std::vector<float> Finish(double peak) {
        float maxAbs = 0.0f;
        for (float s : samples_) {
            maxAbs = std::max(maxAbs, std::fabs(s));
        }
        if (maxAbs > 0.0f) {
            const float g = static_cast<float>(peak) / maxAbs;
            for (float& s : samples_) {
                s *= g;
            }
        }
        return std::move(samples_);
    }

private:
    std::vector<float> samples_;
    bool wrap_;
};

// The decay constant is a third of the ring time, so about 5% of the level (e to the -3) is left
// when the 30 ms release begins. A bell needs ring + 0.03 seconds of track.
Note Bell(double start, double midi, double amp, double ring) {
    Note n;
    n.start = start;
    n.freq = Midi(midi);
    n.wave = Wave::Bell;
    n.amp = amp;
    n.attack = 0.003;
    n.duration = ring;
    n.decay = ring / 3.0;
    n.release = 0.03;
    return n;
}

// A glide from f0 to f1 with a near-instant attack. It needs dur + 0.02 seconds of track because
// of the release.
Note Sweep(double start, double dur, double f0, double f1, Wave w, double amp, double decay) {
    Note n;
    n.start = start;
    n.duration = dur;
    n.freq = f0;
    n.freqEnd = f1;
    n.wave = w;
    n.amp = amp;
    n.attack = 0.002;
    n.decay = decay;
    n.release = 0.02;
    return n;
}

// The common level for effects. Recipes return it times a factor below 1 to sit quieter, such as
// 0.64 for ScoreUp.
constexpr double kEffectPeak = 0.8;

double BlockPop(Track& t) {
    t.Play(Sweep(0, 0.11, 420, 880, Wave::Sine, 0.9, 0.04));
    // Starts and ends an octave above the main sweep but dies away sooner, so the brightness goes
    // first and the body stays.
    t.Play(Sweep(0, 0.06, 840, 1760, Wave::Sine, 0.2, 0.02));
    t.NoiseBurst(0, 0.006, 0.25, 0.002, 3000, 7);
    return kEffectPeak;
}

double ButtonClick(Track& t) {
    // This sweep ends at 0.05 + 0.02 = 0.07 s, exactly the length in the table, so a longer one
    // would be cut off.
    t.Play(Sweep(0, 0.05, 1500, 1000, Wave::Triangle, 0.8, 0.015));
    t.Play(Sweep(0, 0.03, 3000, 2600, Wave::Sine, 0.2, 0.008));
    return kEffectPeak;
}

double GoodPop(Track& t) {
    t.Play(Sweep(0, 0.12, 600, 1300, Wave::Sine, 0.8, 0.05));
    // Both bells end together at 0.32 s, the clip's length: 0.04 + 0.25 + 0.03 and 0.09 + 0.2 +
    // 0.03.
    t.Play(Bell(0.04, 96, 0.35, 0.25));
    t.Play(Bell(0.09, 100, 0.25, 0.2));
    return kEffectPeak;
}

double ScoreUp(Track& t) {
    t.Play(Sweep(0, 0.13, 600, 1500, Wave::Soft, 0.5, 0.06));
    return kEffectPeak * 0.8;
}

double Clear(Track& t) {
    // A rising C major chord, one note per 0.09 s. The rings are much longer than the gaps, so the
    // notes pile up into the chord.
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        t.Play(Bell(i * 0.09, notes[i], 0.5, 0.6));
    }
    t.Play(Bell(0.36, 88, 0.3, 0.55));
    return kEffectPeak;
}

double Purchase(Track& t) {
    t.Play(Bell(0, 88, 0.5, 0.3));
    t.Play(Bell(0.08, 93, 0.6, 0.45));
    t.NoiseBurst(0.06, 0.45, 0.25, 0.12, 0, 11, true);
    return kEffectPeak;
}

double GetCoin(Track& t) {
    Note a;
    a.start = 0;
    a.duration = 0.07;
    a.freq = Midi(83);
    a.wave = Wave::Soft;
    a.amp = 0.4;
    a.release = 0.01;
    t.Play(a);
    // Copies the wave, level and attack of the first note. It starts at 0.07 s, just as the first
    // begins its 10 ms release, so the two join without a gap.
    Note b = a;
    b.start = 0.07;
    b.duration = 0.28;
    b.freq = Midi(88);
    b.decay = 0.12;
    b.release = 0.02;
    t.Play(b);
    return kEffectPeak * 0.85;
}

double Reward(Track& t) {
    const double notes[] = {79, 81, 83, 86, 88, 91};
    for (int i = 0; i < 6; ++i) {
        t.Play(Bell(i * 0.05, notes[i], 0.4, 0.45));
    }
    // The run's sixth note starts at 0.25 s, so this closing G major chord falls where a seventh
    // would. It ends at 0.88 s, inside the 0.9 s track.
    for (double n : {79.0, 83.0, 86.0}) {
        t.Play(Bell(0.3, n, 0.25, 0.55));
    }
    return kEffectPeak;
}

double GameStartButtonClick(Track& t) {
    t.NoiseBurst(0, 0.25, 0.3, 0.1, 1800, 23);
    for (double n : {72.0, 79.0, 84.0}) {
        t.Play(Bell(0.05, n, 0.35, 0.5));
    }
    t.Play(Sweep(0, 0.12, 500, 1200, Wave::Sine, 0.4, 0.06));
    return kEffectPeak;
}

double StartButtonDisappear(Track& t) {
    t.Play(Sweep(0, 0.28, 900, 300, Wave::Sine, 0.7, 0.12));
    t.NoiseBurst(0, 0.2, 0.12, 0.08, 1200, 31);
    return kEffectPeak * 0.8;
}

double ItemMove(Track& t) {
    t.Play(Sweep(0, 0.06, 820, 760, Wave::Sine, 0.6, 0.02));
    t.NoiseBurst(0, 0.04, 0.15, 0.01, 2000, 41);
    return kEffectPeak * 0.7;
}

double ItemRemove(Track& t) {
    t.Play(Sweep(0, 0.19, 700, 200, Wave::Triangle, 0.7, 0.08));
    return kEffectPeak * 0.8;
}

double ItemRotate(Track& t) {
    t.Play(Sweep(0, 0.04, 1000, 950, Wave::Triangle, 0.6, 0.012));
    // Starts at 0.06 s, the moment the first tick has faded (0.04 + 0.02), and is pitched higher
    // so the two are heard as separate ticks.
    t.Play(Sweep(0.06, 0.04, 1250, 1200, Wave::Triangle, 0.6, 0.012));
    return kEffectPeak * 0.7;
}

double ItemSet(Track& t) {
    // Falls a whole octave, from 180 to 90 Hz, for a low thud; the short noise adds the contact.
    t.Play(Sweep(0, 0.16, 180, 90, Wave::Sine, 0.9, 0.05));
    t.NoiseBurst(0, 0.02, 0.3, 0.006, 900, 53);
    return kEffectPeak;
}

double Failed(Track& t) {
    const double notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Note n;
        // Notes last 0.2 + 0.05 = 0.25 s and start 0.26 s apart, which leaves a gap of 10 ms
        // between them.
        n.start = i * 0.26;
        n.duration = 0.2;
        n.freq = Midi(notes[i]);
        n.wave = Wave::Triangle;
        n.amp = 0.5;
        n.attack = 0.01;
        n.release = 0.05;
        t.Play(n);
    }
    Note last;
    // The next step of the same 0.26 s spacing (3 * 0.26). This note is longer, sags by half a
    // semitone and wavers, and ends at 1.18 s of the 1.2 s track.
    last.start = 0.78;
    last.duration = 0.32;
    last.freq = Midi(64);
    last.freqEnd = Midi(63.5);
    last.wave = Wave::Triangle;
    last.amp = 0.5;
    last.attack = 0.01;
    last.release = 0.08;
    last.vibrato = 0.35;
    t.Play(last);
    return kEffectPeak;
}

double Perfect(Track& t) {
    const double run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        t.Play(Bell(i * 0.08, run[i], 0.45, 0.2));
    }
    for (double n : {72.0, 76.0, 79.0, 84.0}) {
        Note c;
        // Follows the run in time, at 3 * 0.08 s. Four held notes sound at once, so each has a low
        // level, with a bell an octave higher on top.
        c.start = 0.24;
        c.duration = 0.6;
        c.freq = Midi(n);
        c.wave = Wave::Soft;
        c.amp = 0.12;
        c.attack = 0.02;
        c.release = 0.2;
        t.Play(c);
        t.Play(Bell(0.24, n + 12, 0.2, 0.7));
    }
    return kEffectPeak;
}

double Firework(Track& t) {
    // The boom: a deep sweep from 120 down to 40 Hz under a burst of noise with a low cutoff.
    t.Play(Sweep(0, 0.3, 120, 40, Wave::Sine, 0.8, 0.12));
    t.NoiseBurst(0, 0.45, 0.7, 0.12, 700, 61);
    Noise pick(67);
    for (int i = 0; i < 26; ++i) {
        const double at = 0.25 + 0.8 * (pick.Next() * 0.5 + 0.5);
        t.NoiseBurst(at, 0.012, 0.35 * (1.0 - (at - 0.25) / 1.0), 0.003, 0, 100 + i, true);
    }
    return kEffectPeak;
}

// Loops while the gacha waits, so the roll wraps around seamlessly.
double GachaReady(Track& t) {
    // 20 strokes of 0.06 s fill the 1.2 s loop exactly, and 20 is a multiple of the accent's 4, so
    // both spacing and accents carry on over the loop point. Change the count, the spacing or the
    // table's length together.
    for (int i = 0; i < 20; ++i) {
        const double accent = i % 4 == 0 ? 1.0 : 0.6;
        t.NoiseBurst(i * 0.06, 0.05, 0.35 * accent, 0.015, 2500, 200 + i);
    }
    // A steady hum of a whole number of cycles per loop (close to G5).
    Note hum;
    hum.start = 0;
    hum.duration = 1.2;
    // 940 cycles in 1.2 s is about 783.3 Hz. Since the cycles are whole, the wave ends where it
    // begins, and the zero attack and release below leave no dip at the loop point.
    hum.freq = 940 / 1.2;
    hum.wave = Wave::Sine;
    hum.amp = 0.12;
    hum.attack = 0.0;
    hum.release = 0.0;
    t.Play(hum);
    return kEffectPeak * 0.8;
}

double LoginIntro(Track& t) {
    for (double n : {60.0, 64.0, 67.0, 72.0}) {
        Note pad;
        pad.start = 0;
        pad.duration = 1.1;
        pad.freq = Midi(n);
        pad.wave = Wave::Triangle;
        pad.amp = 0.15;
        // A slow swell: the chord takes 0.3 s to reach full level, before the first bell at 0.4 s.
        pad.attack = 0.3;
        pad.release = 0.5;
        t.Play(pad);
    }
    t.Play(Bell(0.4, 79, 0.4, 0.6));
    t.Play(Bell(0.7, 84, 0.45, 0.9));
    return kEffectPeak;
}

// A bar-by-bar tune: melody notes as (midi, beats); chords as roots with their thirds/fifths.
struct Tune {
    double bpm;
    std::vector<std::vector<std::pair<double, double>>> melody; // per bar
    std::vector<std::vector<double>> chords;                    // per bar, midi notes
};

// The tunes' lengths, known before anything is played: 8 bars of 4 beats.
constexpr int kTuneBars = 8;
constexpr double kLobbyBpm = 96;
constexpr double kInGameBpm = 128;
// 96 bpm gives 60 / 96 * 32 = 20 s and 128 bpm gives 15 s. The clip table uses this as the loop
// length, so it must agree with the bars the tunes really play.
constexpr double TuneSeconds(double bpm) {
    return 60.0 / bpm * 4 * kTuneBars;
}

double Lobby(Track& t) {
    const Tune tune{kLobbyBpm,
                    {{{76, 1}, {79, 1}, {84, 1}, {79, 1}},
                     {{81, 1.5}, {79, 0.5}, {76, 1}, {72, 1}},
                     {{77, 1}, {81, 1}, {84, 1}, {81, 1}},
                     {{79, 2}, {77, 1}, {74, 1}},
                     {{76, 1}, {79, 1}, {84, 1.5}, {86, 0.5}},
                     {{88, 1}, {84, 1}, {81, 2}},
                     {{77, 1}, {81, 1}, {79, 1}, {77, 1}},
                     {{74, 1}, {71, 1}, {72, 2}}},
                    {{48, 52, 55},
                     {45, 48, 52},
                     {41, 45, 48},
                     {43, 47, 50},
                     {48, 52, 55},
                     {45, 48, 52},
                     {41, 45, 48},
                     {43, 47, 50}}};
    const double beat = 60.0 / tune.bpm;
    for (std::size_t bar = 0; bar < tune.melody.size(); ++bar) {
        const double barStart = bar * 4 * beat;
        double at = barStart;
        for (auto [midi, beats] : tune.melody[bar]) {
            // Held for most of its length plus a quarter second, so it rings into the next note.
            // The tune's last note runs past the end this way and wraps to the start.
            t.Play(Bell(at, midi, 0.32, beats * beat * 0.95 + 0.25));
            at += beats * beat;
        }
        const auto& chord = tune.chords[bar];
        // Bass on beats one and three, a soft pad under the whole bar.
        for (int b : {0, 2}) {
            Note bass;
            bass.start = barStart + b * beat;
            bass.duration = beat * 1.6;
            // The bass plays the chord's root an octave down and the pad below plays the chord an
            // octave up, which leaves room between them.
            bass.freq = Midi(chord[0] - 12);
            bass.wave = Wave::Sine;
            bass.amp = 0.35;
            bass.attack = 0.01;
            bass.decay = beat * 1.5;
            bass.release = 0.15;
            t.Play(bass);
        }
        for (double n : chord) {
            Note pad;
            pad.start = barStart;
            // With its release the pad lasts 4.1 beats, so it overlaps the next bar slightly and
            // the chord change has no hole.
            pad.duration = beat * 3.6;
            pad.freq = Midi(n + 12);
            pad.wave = Wave::Triangle;
            pad.amp = 0.05;
            pad.attack = beat;
            pad.release = beat * 0.5;
            t.Play(pad);
        }
    }
    // Below the effects' usual 0.8, so at equal volume the effects stand out over the music.
    return 0.6;
}

double InGame(Track& t) {
    const std::vector<std::vector<double>> melody = {
        {69, 72, 76, 81, 79, 76, 72, 76}, {65, 69, 72, 77, 76, 72, 69, 72},
        {67, 72, 76, 79, 81, 79, 76, 72}, {71, 74, 79, 74, 71, 74, 67, 71},
        {76, 81, 84, 81, 76, 81, 83, 84}, {84, 81, 77, 81, 84, 86, 84, 81},
        {79, 76, 72, 76, 79, 81, 79, 76}, {74, 79, 83, 86, 83, 79, 74, 71}};
    const double roots[] = {45, 41, 48, 43, 45, 41, 48, 43};
    const double beat = 60.0 / kInGameBpm;
    for (std::size_t bar = 0; bar < melody.size(); ++bar) {
        const double barStart = bar * 4 * beat;
        for (std::size_t i = 0; i < melody[bar].size(); ++i) {
            Note n;
            // Eight notes to a bar, half a beat (about 0.234 s) apart. A note lasts about 0.19 s
            // with its release, so the line stays detached.
            n.start = barStart + i * beat * 0.5;
            n.duration = beat * 0.32;
            n.freq = Midi(melody[bar][i]);
            n.wave = Wave::Soft;
            n.amp = 0.16;
            n.attack = 0.005;
            n.decay = beat * 0.5;
            n.release = 0.04;
            t.Play(n);

            Note bass;
            bass.start = n.start;
            bass.duration = beat * 0.35;
            // Jumps between the low root and the octave above it: root 45 gives 33, 45, 33, 45.
            bass.freq = Midi(roots[bar] - 12 + (i % 2 ? 12 : 0));
            bass.wave = Wave::Triangle;
            bass.amp = 0.3;
            bass.attack = 0.005;
            bass.release = 0.05;
            t.Play(bass);

            if (i % 2 == 1) { // hat on the off-beats
                t.NoiseBurst(n.start, 0.04, 0.12, 0.012, 0, 300 + bar * 8 + i, true);
            }
        }
        for (int b = 0; b < 4; ++b) {
            const double at = barStart + b * beat;
            // A falling low sweep as the drum on beats one and three; noise with a short tone on
            // two and four. The seed differs per hit, so the noise is not an identical repeat.
            if (b % 2 == 0) {
                t.Play(Sweep(at, 0.12, 130, 45, Wave::Sine, 0.55, 0.05));
            } else {
                t.NoiseBurst(at, 0.12, 0.25, 0.04, 3500, 500 + bar * 4 + b);
                t.Play(Sweep(at, 0.06, 220, 180, Wave::Triangle, 0.15, 0.03));
            }
        }
    }
    return 0.6;
}

// Mixes a clip's notes into its track and answers the peak it is scaled to.
using Maker = double (*)(Track&);

// One table entry. In a track that does not loop, seconds must cover the latest note including its
// release, since Track drops what lies beyond.
struct Clip {
    const char* name;
    double seconds; // the track's length, so a clip's length is known before it is made
    bool loops;     // a looping track wraps its tails around to its start
    Maker make;
};

// In the order of the game's effect enumeration.
constexpr Clip kEffects[] = {
    {"BlockPop", 0.14, false, BlockPop},
    {"ButtonClick", 0.07, false, ButtonClick},
    {"Clear", 1.0, false, Clear},
    {"GoodPop", 0.32, false, GoodPop},
    {"ScoreUp", 0.16, false, ScoreUp},
    {"Purchase", 0.6, false, Purchase},
    {"GetCoin", 0.38, false, GetCoin},
    {"Reward", 0.9, false, Reward},
    {"GameStartButtonClick", 0.6, false, GameStartButtonClick},
    {"StartButtonDisappear", 0.32, false, StartButtonDisappear},
    {"ItemMove", 0.09, false, ItemMove},
    {"ItemRemove", 0.22, false, ItemRemove},
    {"ItemRotate", 0.16, false, ItemRotate},
    {"ItemSet", 0.2, false, ItemSet},
    {"Failed", 1.2, false, Failed},
    {"Perfect", 1.1, false, Perfect},
    {"Firework", 1.1, false, Firework},
    {"GachaReady", 1.2, true, GachaReady},
    {"LoginIntro", 1.8, false, LoginIntro},
};

constexpr Clip kMusic[] = {
    {"Lobby", TuneSeconds(kLobbyBpm), true, Lobby},
    {"InGame", TuneSeconds(kInGameBpm), true, InGame},
};

// The array's size is deduced from the argument, so a new table row is listed without further
// change, in table order.
template <std::size_t N> std::vector<std::string> NamesOf(const Clip (&clips)[N]) {
    std::vector<std::string> names;
    for (const Clip& c : clips)
        names.emplace_back(c.name);
    return names;
}

} // namespace

const std::vector<std::string>& ClipSynth::EffectNames() {
    // Built on the first call and kept for the rest of the program, so callers may hold the
    // reference.
    static const std::vector<std::string> names = NamesOf(kEffects);
    return names;
}

const std::vector<std::string>& ClipSynth::MusicNames() {
    static const std::vector<std::string> names = NamesOf(kMusic);
    return names;
}

namespace {

// The callback keeps a reference to the entry, not a copy. That works because the tables live as
// long as the program; a temporary Clip must not be passed in.
AudioClipPtr LazyClip(const Clip& c) {
    // The same rounding as the track's own size.
    const auto frames = static_cast<std::size_t>(std::lround(c.seconds * kRate));
    return std::make_shared<AudioClip>(c.name, kRate, frames, [&c] {
        Track t(c.seconds, c.loops);
        const double peak = c.make(t);
        return t.Finish(peak);
    });
}

} // namespace

// The match is exact, including case. Effects are searched first, so an effect would win over a
// tune of the same name.
AudioClipPtr ClipSynth::Make(std::string_view name) {
    for (const Clip& c : kEffects)
        if (name == c.name)
            return LazyClip(c);
    for (const Clip& c : kMusic)
        if (name == c.name)
            return LazyClip(c);
    return nullptr;
}

} // namespace art
