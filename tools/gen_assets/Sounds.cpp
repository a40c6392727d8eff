// Synthesized clips: envelopes over a few oscillators, filtered noise for the whoosh and
// the gears, and a short looping tune whose note tails wrap round to its start.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Families.h"
#include "Hash.h"
#include "Output.h"

namespace gen {

namespace {

// Durations, phase steps and filter coefficients are derived from this rate, and the WAV writer is
// given the same value, so pitch and length stay true.
constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so 81 gives 880
// Hz and 72 about 523.25 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A clip being written; in loop mode samples past the end land at its start.
struct Track {
    std::vector<float> s;
    bool loop = false;

    // The length is fixed here and nothing later grows the buffer: 0.5 s gives 22050 silent
    // samples.
    explicit Track(double seconds, bool looped = false) : s(static_cast<size_t>(seconds * kRate), 0.0f), loop(looped) {}
    // Mixes into what is already there, so notes may overlap and be written in any order. In loop
    // mode the track must not be empty and i must not be negative, since % keeps the sign. In a 24
    // s loop of 1058400 samples, index 1058500 lands on 100.
    void Add(long i, double v) {
        long n = static_cast<long>(s.size());
        if (loop) {
            i %= n;
        } else if (i < 0 || i >= n) {
            // A one-shot clip drops what falls outside it, so a note may outlast the clip: the
            // last note of StartJingle ends at 0.955 s in a 0.95 s clip.
            return;
        }
        s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
    // Renders f(t) (t in seconds from the note start) for dur seconds from start.
    void Note(double start, double dur, const std::function<double(double)>& f) {
        long i0 = std::lround(start * kRate), n = std::lround(dur * kRate);
        // Calls f exactly once per sample, in rising order of t. Callbacks that add to a captured
        // phase rely on this: a skipped or repeated call would shift their pitch.
        for (long k = 0; k < n; ++k) Add(i0 + k, f(static_cast<double>(k) / kRate));
    }
    void Normalize(double peak) {
        float m = 0;
        for (float v : s) m = std::max(m, std::fabs(v));
        // A silent track stays as it is; dividing by its zero peak would fill it with invalid
        // values.
        if (m <= 0) return;
        auto g = static_cast<float>(peak / m);
        for (float& v : s) v *= g;
    }
};

// Rises in a straight line to 1 over attack seconds, then decays with time constant decay. With
// 0.001 and 0.012 it peaks at 1 ms and is down to about 0.37 at 13 ms. A decay far longer than the
// note leaves little more than the attack ramp.
double Env(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Soft square: a few odd harmonics, no harsh aliasing.
double Square(double phase, int harmonics = 7) {
    // The harmonics argument is the highest harmonic, not a count: 7 sums harmonics 1, 3, 5 and 7.
    // Keep it times the pitch below 22050 Hz, half the sample rate, or the top partials fold back.
    double v = 0;
    for (int h = 1; h <= harmonics; h += 2) v += std::sin(phase * h) / h;
    return v * 1.1;
}

// The alternating signs turn the sum into a ramp that rises through zero at phase 0. The phase is
// in radians and may grow without wrapping, as it is used inside sin alone.
double Saw(double phase, int harmonics = 10) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / h * (h % 2 ? 1 : -1);
    return v * 0.6;
}

// A plucked or struck tone with decaying overtones.
double Bell(double t, double f, double decay) {
    // The overtone ratios are not whole numbers, which gives the metallic colour, and the higher
    // ones die sooner: a decay of 0.25 gives time constants of 0.25, 0.1 and 0.05 s. The sum can
    // approach 1.5, so callers depend on levelling later.
    return std::sin(kTwoPi * f * t) * std::exp(-t / decay) +
           0.35 * std::sin(kTwoPi * f * 2.76 * t) * std::exp(-t / (decay * 0.4)) +
           0.15 * std::sin(kTwoPi * f * 5.4 * t) * std::exp(-t / (decay * 0.2));
}

// State-variable band-pass over noise, centre frequency following fc(t).
void FilteredNoise(Track& tr, double start, double dur, uint64_t seed, const std::function<double(double)>& fc,
                   double q, const std::function<double(double)>& amp) {
    // Generator and filter state start afresh in each call, so a burst depends on its own seed and
    // not on what was rendered before it.
    Rng rng(seed);
    double low = 0, band = 0;
    long i0 = std::lround(start * kRate), n = std::lround(dur * kRate);
    for (long k = 0; k < n; ++k) {
        double t = static_cast<double>(k) / kRate;
        // The tuning coefficient of the filter. Capping the centre at 8000 Hz holds it to about
        // 1.08; this filter form turns unstable when the coefficient grows too large.
        double f = 2 * std::sin(3.14159265 * std::min(fc(t), 8000.0) / kRate);
        double in = rng.Range(-1, 1);
        // The order of these updates matters: low uses the band of the previous sample, high uses
        // the new low, and band uses the new high. A larger q feeds back less of band, so the
        // filter damps less and passes a narrower range.
        low += f * band;
        double high = in - low - band / q;
        band += f * high;
        tr.Add(i0 + k, band * amp(t));
    }
}

// The last step of the one-shot clips. It changes the track in place and returns a copy; fading
// comes before measuring, so the level is that of the clip as it will be heard.
std::vector<float> Finish(Track& tr, double peak = 0.8) {
    // Ends fade over 4 ms so no clip starts or stops with a click.
    size_t fade = kRate / 250;
    // The fade is 176 samples. At i = 0 the gain is 0, so the first and last samples become
    // exactly zero; the size check covers clips shorter than one fade.
    for (size_t i = 0; i < fade && i < tr.s.size(); ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        tr.s[i] *= g;
        tr.s[tr.s.size() - 1 - i] *= g;
    }
    // Similar loudness for every effect: scale to a common RMS, unless that would push the
    // peak past the clip's ceiling.
    double sum = 0;
    float m = 0;
    for (float v : tr.s) {
        sum += static_cast<double>(v) * v;
        m = std::max(m, std::fabs(v));
    }
    // Silence has an RMS of 0, which the gain below divides by.
    if (m <= 0) return tr.s;
    double rms = std::sqrt(sum / static_cast<double>(tr.s.size()));
    // With peak 0.85, a clip of RMS 0.2 and maximum 0.9 gets 0.8, set by loudness. A sparse one of
    // RMS 0.05 and maximum 0.6 would need 3.2, so the ceiling wins and it gets about 1.42.
    double gain = std::min(0.16 / rms, peak / m);
    for (float& v : tr.s) v = static_cast<float>(v * gain);
    return tr.s;
}

std::vector<float> ButtonClickSmall() {  // "Button_click": a short bright tick
    Track tr(0.07);
    tr.Note(0, 0.07, [](double t) { return std::sin(kTwoPi * 1900 * t) * Env(t, 0.001, 0.012); });
    FilteredNoise(
        tr, 0, 0.01, 1, [](double) { return 4000.0; }, 1.5, [](double t) { return Env(t, 0.0005, 0.002); });
    return Finish(tr, 0.85);
}

std::vector<float> ButtonTock() {  // "ButtonClick": a rounder, lower tock
    Track tr(0.12);
    tr.Note(0, 0.12, [](double t) {
        double f = 720 - 180 * std::min(1.0, t / 0.05);
        return (std::sin(kTwoPi * f * t) + 0.25 * std::sin(kTwoPi * 2 * f * t)) * Env(t, 0.002, 0.025);
    });
    return Finish(tr, 0.85);
}

std::vector<float> ButtonBloop() {  // "Button": a rising bloop
    Track tr(0.16);
    // The pitch glides from 520 to 880 Hz in 80 ms, so the phase is summed sample by sample.
    // Multiplying a changing f by t would add the slope of f to the pitch heard.
    double phase = 0;
    tr.Note(0, 0.16, [&](double t) {
        double f = 520 + 360 * std::min(1.0, t / 0.08);
        phase += kTwoPi * f / kRate;
        return std::sin(phase) * Env(t, 0.005, 0.05);
    });
    return Finish(tr, 0.85);
}

std::vector<float> StartJingle() {
    Track tr(0.95);
    double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        double f = Midi(notes[i]);
        // Bell already decays, so Env is here for its 3 ms attack: over 0.7 s its decay of 10
        // takes off only about 7 percent.
        tr.Note(0.085 * i, 0.7, [f](double t) { return Bell(t, f, 0.22) * Env(t, 0.003, 10); });
    }
    // A shimmer one octave above the last note (84 is about 1046.5 Hz), its level swinging between
    // 0 and full 18 times a second.
    tr.Note(0.34, 0.6, [](double t) {
        return 0.25 * std::sin(kTwoPi * 2093 * t) * (0.5 + 0.5 * std::sin(kTwoPi * 18 * t)) * Env(t, 0.02, 0.18);
    });
    return Finish(tr, 0.9);
}

std::vector<float> ChoosePop() {
    Track tr(0.16);
    double phase = 0;
    tr.Note(0, 0.16, [&](double t) {
        double f = 660 * (1 + 0.5 * std::min(1.0, t / 0.04));
        phase += kTwoPi * f / kRate;
        // The arcsine of a sine is a triangle wave between -π/2 and π/2; the factor brings it to
        // the range -1 to 1.
        double tri = 2 / 3.14159 * std::asin(std::sin(phase));
        return tri * Env(t, 0.003, 0.04);
    });
    return Finish(tr, 0.85);
}

std::vector<float> CorrectChime() {
    Track tr(0.8);
    // No attack ramp is needed, because the sines in Bell start at zero.
    tr.Note(0, 0.6, [](double t) { return Bell(t, Midi(88), 0.25); });
    tr.Note(0.11, 0.69, [](double t) { return Bell(t, Midi(93), 0.3); });
    return Finish(tr, 0.9);
}

std::vector<float> WrongBuzz() {
    Track tr(0.5);
    // Each call has its own phase, so both notes start at a zero crossing. Holding it by reference
    // works because Note has finished with the callback before tone returns.
    auto tone = [&](double start, double note) {
        double f = Midi(note);
        double phase = 0;
        tr.Note(start, 0.22, [&, f](double t) {
            phase += kTwoPi * f * (1 + 0.01 * std::sin(kTwoPi * 7 * t)) / kRate;
            // Ramps in over 10 ms and out over the last 50 ms. The 0.22 must match the length
            // given to Note, or the note is cut off or the factor turns negative.
            double env = std::min(1.0, t / 0.01) * std::min(1.0, (0.22 - t) / 0.05);
            return Square(phase, 5) * env;
        });
    };
    tone(0, 52);
    tone(0.22, 48);
    return Finish(tr, 0.85);
}

std::vector<float> CoinBling() {
    Track tr(0.45);
    // A decay of 1 s hardly shows in 70 ms, so the first note stays near full level until the
    // higher one takes over and rings out.
    tr.Note(0, 0.07, [](double t) { return Square(kTwoPi * Midi(83) * t, 5) * Env(t, 0.002, 1); });
    tr.Note(0.07, 0.38, [](double t) { return Square(kTwoPi * Midi(88) * t, 5) * Env(t, 0.002, 0.12); });
    return Finish(tr, 0.85);
}

std::vector<float> PurchaseChing() {
    Track tr(0.95);
    FilteredNoise(
        tr, 0, 0.12, 7, [](double) { return 5200.0; }, 6, [](double t) { return 2.5 * Env(t, 0.001, 0.03); });
    double notes[] = {79, 83, 86, 91};
    for (int i = 0; i < 4; ++i) {
        double f = Midi(notes[i]);
        tr.Note(0.05 + 0.06 * i, 0.75, [f](double t) { return 0.7 * Bell(t, f, 0.25); });
    }
    // The sparkle lies an octave above the last bell (91 is about 1568 Hz). Its tremolo moves
    // between 0.2 and 1, so it never drops out entirely.
    tr.Note(0.3, 0.6, [](double t) {
        return 0.2 * std::sin(kTwoPi * 3136 * t) * Env(t, 0.01, 0.12) * (0.6 + 0.4 * std::sin(kTwoPi * 23 * t));
    });
    return Finish(tr, 0.9);
}

std::vector<float> NoMoneyBonk() {
    Track tr(0.4);
    for (double start : {0.0, 0.14}) {
        // Reset for each thud, so both sound alike; the second starts while the tail of the first
        // is still fading.
        double phase = 0;
        tr.Note(start, 0.2, [&](double t) {
            double f = 220 - 60 * std::min(1.0, t / 0.08);
            phase += kTwoPi * f / kRate;
            return (std::sin(phase) + 0.3 * std::sin(2 * phase)) * Env(t, 0.003, 0.05);
        });
    }
    return Finish(tr, 0.85);
}

std::vector<float> Whoosh() {
    Track tr(0.5);
    FilteredNoise(
        tr, 0, 0.5, 11,
        [](double t) {
            double x = t / 0.5;
            // The centre climbs from 400 Hz to 2600 Hz and falls back. The exponent 0.8 puts the
            // top at about 0.21 s, slightly ahead of the loudest point at 0.25 s.
            return 400 + 2200 * std::sin(3.14159 * std::pow(x, 0.8));
        },
        2.5,
        [](double t) {
            double x = t / 0.5;
            return std::pow(std::sin(3.14159 * x), 2.0);
        });
    return Finish(tr, 0.85);
}

std::vector<float> GearUp() {
    Track tr(0.65);
    // The clunk of the lever, then the engine pulling in the next gear.
    FilteredNoise(
        tr, 0, 0.08, 21, [](double) { return 600.0; }, 1.2, [](double t) { return 3 * Env(t, 0.001, 0.02); });
    tr.Note(0, 0.1, [](double t) { return 0.8 * std::sin(kTwoPi * 90 * t) * Env(t, 0.001, 0.03); });
    double phase = 0;
    tr.Note(0.06, 0.59, [&](double t) {
        double f = 85 + 70 * (t / 0.59);
        phase += kTwoPi * f / kRate;
        // The second factor reaches zero at 0.59 s, the length of the note, which also ends
        // exactly with the clip at 0.65 s.
        double env = std::min(1.0, t / 0.04) * std::min(1.0, (0.59 - t) / 0.15);
        return 0.5 * Saw(phase, 12) * env * (0.8 + 0.2 * std::sin(kTwoPi * 30 * t));
    });
    return Finish(tr, 0.85);
}

std::vector<float> GearBad() {
    Track tr(0.55);
    FilteredNoise(
        tr, 0, 0.55, 31, [](double) { return 1300.0; }, 3,
        [](double t) { return 1.6 * (0.5 + 0.5 * std::sin(kTwoPi * 35 * t)) * std::min(1.0, (0.55 - t) / 0.2); });
    // Two saws at 70 and 74.5 Hz drift in and out of step 4.5 times a second, which makes the
    // grinding roughness.
    double p1 = 0, p2 = 0;
    tr.Note(0, 0.55, [&](double t) {
        p1 += kTwoPi * 70 / kRate;
        p2 += kTwoPi * 74.5 / kRate;
        double env = std::min(1.0, t / 0.02) * std::min(1.0, (0.55 - t) / 0.2);
        return 0.35 * (Saw(p1, 8) + Saw(p2, 8)) * env;
    });
    return Finish(tr, 0.85);
}

// 12 bars at 120 beats a minute, I-V-vi-IV three times, building up: exactly 24 s.
std::vector<float> Music() {
    constexpr double kBeat = 0.5;
    constexpr int kBars = 12;
    // Looping sends the tails of the last bar to the start: its pad begins at 22 s, lasts 2.6 s
    // and so spills 0.6 s into bar one.
    Track tr(kBars * 4 * kBeat, true);
    struct Chord {
        int root;
        int tones[3];
    };
    const Chord prog[4] = {{36, {60, 64, 67}}, {43, {55, 59, 62}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}};
    // Supplies the seeds of the drum noise in order of use, so adding or removing a draw changes
    // the noise of the hits after it.
    Rng rng(99);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& ch = prog[bar % 4];
        double t0 = bar * 4 * kBeat;
        // Counts passes through the four chords: bars 0-3 give 0, bars 4-7 give 1 and bars 8-11
        // give 2.
        int section = bar / 4;
        // Pad: three detuned sines per tone, slow swell.
        for (int tone : ch.tones) {
            double f = Midi(tone);
            tr.Note(t0, 4 * kBeat + 0.6, [f](double t) {
                // Full level holds until the bar ends at 2.0 s, then the extra 0.6 s fades under
                // the swell of the next chord.
                double env = std::min(1.0, t / 0.35) * (t > 2.0 ? std::exp(-(t - 2.0) / 0.25) : 1.0);
                return 0.05 * env *
                       (std::sin(kTwoPi * f * t) + 0.6 * std::sin(kTwoPi * f * 1.003 * t) +
                        0.3 * std::sin(kTwoPi * f * 2.001 * t));
            });
        }
        // Bass on eighths: root, root, octave, root...
        for (int e = 0; e < 8; ++e) {
            double f = Midi(ch.root + ((e == 2 || e == 6) ? 12 : 0));
            tr.Note(t0 + e * kBeat * 0.5, kBeat * 0.5, [f](double t) {
                // The second factor closes each note over its last 20 ms, so the next eighth does
                // not cut it with a click.
                double env = Env(t, 0.005, 0.12) * std::min(1.0, (0.25 - t) / 0.02);
                return 0.2 * env * (std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2 * f * t));
            });
        }
        // Arpeggio from the second pass on, an octave higher in the third.
        if (section >= 1) {
            static const int pattern[16] = {0, 1, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 1, 0, 2};
            for (int s = 0; s < 16; ++s) {
                int idx = pattern[s];
                // Index 3 stands for the lowest chord tone an octave up. For the first chord that
                // is 60 + 12 = 72, which the next line lifts to 84 in the second pass and 96 in
                // the third.
                int note = idx == 3 ? ch.tones[0] + 12 : ch.tones[idx];
                note += 12 + (section == 2 ? 12 : 0);
                double f = Midi(note);
                tr.Note(t0 + s * kBeat * 0.25, 0.3, [f](double t) { return 0.06 * Bell(t, f, 0.09); });
            }
        }
        // Drums.
        for (int b = 0; b < 4; ++b) {
            double tb = t0 + b * kBeat;
            if (b == 0 || b == 2 || (section == 2 && b == 3)) {
                double phase = 0;
                tr.Note(tb, 0.3, [&](double t) {
                    // The pitch falls quickly from 135 Hz towards 45 Hz, giving the kick its
                    // punch; the summed phase keeps the sweep smooth.
                    double f = 45 + 90 * std::exp(-t / 0.03);
                    phase += kTwoPi * f / kRate;
                    return 0.45 * std::sin(phase) * Env(t, 0.002, 0.09);
                });
            }
            if (b == 1 || b == 3) {
                FilteredNoise(
                    tr, tb, 0.18, rng.Next(), [](double) { return 1800.0; }, 0.9,
                    [](double t) { return 0.35 * Env(t, 0.001, 0.045); });
                tr.Note(tb, 0.12, [](double t) { return 0.08 * std::sin(kTwoPi * 185 * t) * Env(t, 0.001, 0.03); });
            }
            for (int h = 0; h < 2; ++h) {
                // The hat between beats is louder than the one on the beat, which gives the rhythm
                // its lift.
                double amp = h == 1 ? 0.12 : 0.07;
                FilteredNoise(
                    tr, tb + h * kBeat * 0.5, 0.05, rng.Next(), [](double) { return 7500.0; }, 1.5,
                    [amp](double t) { return amp * Env(t, 0.0005, 0.012); });
            }
        }
    }
    // A gentle limiter; no filter with memory, so the loop stays seamless.
    for (float& v : tr.s) v = static_cast<float>(std::tanh(1.3 * v));
    // Finish is not used here: its end fades would leave a dip at the seam each time the tune
    // repeats.
    tr.Normalize(0.7);
    return tr.s;
}

void AddClip(Jobs& jobs, const std::string& name, std::function<std::vector<float>()> make, int weight = 1) {
    // The clip is synthesized when the job runs, not when it is queued, so the job holds its own
    // copy of make.
    jobs.push_back(
        {"sounds/" + name + ".wav", [make](const std::string& full) { return WriteWav(full, make(), kRate); }, weight});
}

}  // namespace

void AddSoundJobs(Jobs& jobs) {
    AddClip(jobs, "Music_1", Music, 50);
    AddClip(jobs, "Button_click", ButtonClickSmall);
    AddClip(jobs, "ButtonClick", ButtonTock);
    AddClip(jobs, "Button", ButtonBloop);
    AddClip(jobs, "Start", StartJingle);
    AddClip(jobs, "Choose", ChoosePop);
    AddClip(jobs, "Correct", CorrectChime);
    AddClip(jobs, "Wrong", WrongBuzz);
    AddClip(jobs, "Coin", CoinBling);
    AddClip(jobs, "Purchase", PurchaseChing);
    AddClip(jobs, "NoMoney", NoMoneyBonk);
    AddClip(jobs, "Whoosh_3", Whoosh);
    AddClip(jobs, "gearUp", GearUp);
    AddClip(jobs, "gearBad", GearBad);
}

}  // namespace gen
