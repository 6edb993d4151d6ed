/*
 * Checks a sound recipe, then turns it into a clip whose samples are computed later. Make refuses
 * what CheckRecipe rejects and otherwise hands the clip a callback, so Render and its helpers work
 * on values already known to be in range. Render walks the samples once, multiplying an oscillator
 * or noise value by the envelope level and the recipe's volume. Phase, noise and generator state
 * are local to a call, so one rendering cannot affect another.
 */
#include "engine/audio/AudioSynth.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine {
namespace {

/// Small, fast and fully defined, so noise is identical on every platform and run.
class XorShift32 {
public:
    // A zero state would stay zero through every shift and xor, so seed 0 is swapped for a fixed
    // nonzero constant.
    explicit XorShift32(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}
    /// Uniform value in [-1, 1].
    float NextSigned() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The shift leaves 24 bits, 0 to 16777215, which a float holds exactly; 0 maps to -1 and
        // 16777215 to 1.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777215.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

/// Envelope times after fitting them into the duration.
struct Envelope {
    double attack, decay, release, releaseStart, sustain;

    Envelope(const SynthRecipe& r) : sustain(r.sustainLevel) {
        attack = r.attack;
        decay = r.decay;
        release = r.release;
        const double total = attack + decay + release;
        // One factor shrinks all three times. With attack 0.1, decay 0.1, release 0.2 and duration
        // 0.2, k is 0.5, giving 0.05, 0.05 and 0.1, and the release starts at 0.1, just as the
        // decay ends.
        if (total > r.duration && total > 0.0) {
            const double k = r.duration / total;
            attack *= k;
            decay *= k;
            release *= k;
        }
        releaseStart = r.duration - release;
    }

    double BeforeRelease(double t) const {
        // A zero attack or decay makes its test false for t from 0 up, so neither division runs
        // with a zero divisor.
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    }

    double Level(double t) const {
        if (release <= 0.0 || t < releaseStart) return BeforeRelease(t);
        const double progress = std::min(1.0, (t - releaseStart) / release);
        // Fading from the level reached at releaseStart, rather than from sustain, avoids a jump
        // where the release begins.
        return BeforeRelease(releaseStart) * (1.0 - progress);
    }
};

float Oscillator(Waveform w, double phase) {
    switch (w) {
        case Waveform::Sine:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
        case Waveform::Square:
            return phase < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back towards -1.
            return static_cast<float>(1.0 - 4.0 * std::fabs(phase - 0.5));
        case Waveform::Saw:
            return static_cast<float>(2.0 * phase - 1.0);
        case Waveform::Noise:
            return 0.0f;  // produced by the caller's generator
    }
    return 0.0f;
}

bool InUnitRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

AudioSynth::AudioSynth(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate) {
    if (sampleRate <= 0)
        Log::Warning("AudioSynth: sample rate {} is not positive; using {} Hz", sampleRate,
                     AudioClip::kDefaultSampleRate);
}

std::string AudioSynth::CheckRecipe(const SynthRecipe& r) const {
    const int w = static_cast<int>(r.waveform);
    if (w < static_cast<int>(Waveform::Sine) || w > static_cast<int>(Waveform::Noise))
        return fmt::format("waveform {} is not a known waveform", w);
    // Half the sample rate is the highest pitch the samples can represent, so the same recipe may
    // pass at one rate and fail at a lower one.
    const float nyquist = static_cast<float>(sampleRate_) / 2.0f;
    // Written as !(in range) so that NaN fails every check.
    if (!(r.startFrequency >= 0.0f && r.startFrequency <= nyquist))
        return fmt::format("startFrequency {} Hz is not in [0, {}]", r.startFrequency, nyquist);
    if (!(r.endFrequency >= 0.0f && r.endFrequency <= nyquist))
        return fmt::format("endFrequency {} Hz is not in [0, {}]", r.endFrequency, nyquist);
    if (!InUnitRange(r.noiseMix)) return fmt::format("noiseMix {} is not in [0, 1]", r.noiseMix);
    // Infinity passes the first comparison, hence isfinite: an infinite time would make the
    // envelope's scale factor 0, and infinity times 0 is NaN.
    if (!(r.attack >= 0.0f && std::isfinite(r.attack)))
        return fmt::format("attack {} s is not a time of 0 or more", r.attack);
    if (!(r.decay >= 0.0f && std::isfinite(r.decay)))
        return fmt::format("decay {} s is not a time of 0 or more", r.decay);
    if (!(r.release >= 0.0f && std::isfinite(r.release)))
        return fmt::format("release {} s is not a time of 0 or more", r.release);
    if (!InUnitRange(r.sustainLevel))
        return fmt::format("sustainLevel {} is not in [0, 1]", r.sustainLevel);
    // Zero must be refused because Render divides by the duration to place the sweep.
    if (!(r.duration > 0.0f && r.duration <= kMaxDuration))
        return fmt::format("duration {} s is not in (0, {}]", r.duration, kMaxDuration);
    if (!InUnitRange(r.volume)) return fmt::format("volume {} is not in [0, 1]", r.volume);
    return {};
}

AudioClipPtr AudioSynth::Make(std::string_view name, const SynthRecipe& r) const {
    if (std::string problem = CheckRecipe(r); !problem.empty()) {
        Log::Error("AudioSynth: sound '{}' not made: {}", name, problem);
        return nullptr;
    }
    // The length follows from the recipe alone; the samples are rendered on first read.
    const int count = std::max(1, static_cast<int>(std::lround(r.duration * sampleRate_)));
    // The callback holds copies of the recipe, count and rate and no pointer to this synth, so it
    // can run after both the synth and the caller's recipe are gone.
    return std::make_shared<AudioClip>(std::string(name), count, sampleRate_,
                                       [r, count, rate = sampleRate_] {
                                           return Render(r, rate, count);
                                       });
}

std::vector<float> AudioSynth::Render(const SynthRecipe& r, int sampleRate, int count) {
    const double rate = sampleRate;
    const Envelope envelope(r);
    // Noise is a sample-and-hold refreshed 16 times per cycle, so its pitch sweep is heard as a
    // change of colour (a low rumble for explosions, hiss for high values).
    constexpr double kNoiseStepsPerCycle = 16.0;
    XorShift32 random(static_cast<std::uint32_t>(r.seed));
    std::vector<float> samples(static_cast<std::size_t>(count));
    double phase = 0.0;
    double noisePhase = 0.0;
    // This draw happens for tonal waveforms too, so their blended noise starts from the
    // generator's second value; moving it would change the samples of existing recipes.
    float held = random.NextSigned();
    for (int i = 0; i < count; ++i) {
        const double t = i / rate;
        // Linear in time: a sweep from 150 to 40 Hz over 0.16 s is at 95 Hz after 0.08 s.
        const double frequency =
            r.startFrequency + (r.endFrequency - r.startFrequency) * (t / r.duration);
        float wave;
        if (r.waveform == Waveform::Noise) {
            wave = held;
            noisePhase += frequency * kNoiseStepsPerCycle / rate;
            // At 48000 Hz, 1500 Hz noise adds 0.5 per sample and changes value every second
            // sample. Steps above 1 still draw only one value per sample, as floor drops all the
            // whole steps at once.
            if (noisePhase >= 1.0) {
                noisePhase -= std::floor(noisePhase);
                held = random.NextSigned();
            }
        } else {
            wave = Oscillator(r.waveform, phase);
            // A crossfade, not a sum, so the result stays in [-1, 1]: wave 1, noise -0.5 and mix
            // 0.2 give 0.7.
            if (r.noiseMix > 0.0f) wave += (random.NextSigned() - wave) * r.noiseMix;
        }
        // Accumulating the phase keeps the wave continuous while the frequency changes, and
        // wrapping keeps it in the 0..1 cycle that Oscillator expects.
        phase += frequency / rate;
        phase -= std::floor(phase);
        samples[static_cast<std::size_t>(i)] =
            static_cast<float>(wave * envelope.Level(t) * r.volume);
    }
    return samples;
}

}  // namespace engine
