/*
 * Turns patterns of notes and drum hits into one loop of samples. Make validates the recipe, fixes
 * the loop length and leaves the rendering to a callback held by the clip. Render then steps
 * through the patterns, has AudioSynth make each distinct sound once, and adds it into a shared
 * mix buffer at every step where it occurs. Overall volume and clipping are applied last, once all
 * voices are summed.
 */
#include "engine/audio/MusicSynth.h"

#include "engine/audio/AudioSynth.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {
namespace {

// Twelve notes double the frequency, anchored at note 69 = 440 Hz; note 57 gives 220 Hz.
float MidiToHz(int note) {
    return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69.0f) / 12.0f);
}

std::size_t Steps(const MusicRecipe& r) {
    return std::max({r.bassNotes.size(), r.leadNotes.size(), r.kickPattern.size(),
                     r.hatPattern.size()});
}

// Short patterns wrap: step 6 of a 4-entry pattern reads entry 2. An empty pattern reads as 0, a
// rest or no hit, which also avoids a modulo by zero.
int At(const std::vector<int>& pattern, std::size_t step) {
    return pattern.empty() ? 0 : pattern[step % pattern.size()];
}

bool InUnitRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

MusicSynth::MusicSynth(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : AudioClip::kDefaultSampleRate) {}

float MusicSynth::LoopSeconds(const MusicRecipe& r) {
    // The negated comparison also catches a NaN tempo, so the division below has a positive
    // divisor.
    if (!(r.bpm > 0.0f) || r.stepsPerBeat < 1) return 0.0f;
    // For example, 16 steps at 120 bpm with 2 steps per beat last 16 * 60 / 240 = 4 seconds.
    return static_cast<float>(Steps(r)) * 60.0f / (r.bpm * static_cast<float>(r.stepsPerBeat));
}

std::string MusicSynth::CheckRecipe(const MusicRecipe& r) const {
    if (!(r.bpm >= 20.0f && r.bpm <= 300.0f))
        return fmt::format("bpm {} is not in [20, 300]", r.bpm);
    if (r.stepsPerBeat < 1 || r.stepsPerBeat > 8)
        return fmt::format("stepsPerBeat {} is not in [1, 8]", r.stepsPerBeat);
    if (Steps(r) == 0) return "no pattern has any step";
    if (LoopSeconds(r) > kMaxLoopSeconds)
        return fmt::format("the loop lasts {} s, more than {} s", LoopSeconds(r), kMaxLoopSeconds);
    for (const auto* notes : {&r.bassNotes, &r.leadNotes})
        for (int n : *notes)
            if (n < 0 || n > 120) return fmt::format("note {} is not a MIDI note in [0, 120]", n);
    for (const auto* hits : {&r.kickPattern, &r.hatPattern})
        for (int h : *hits)
            if (h != 0 && h != 1) return fmt::format("drum entry {} is not 0 or 1", h);
    for (float v : {r.bassVolume, r.leadVolume, r.drumVolume, r.volume})
        if (!InUnitRange(v)) return fmt::format("volume {} is not in [0, 1]", v);
    return {};
}

AudioClipPtr MusicSynth::Make(std::string_view name, const MusicRecipe& r) const {
    if (std::string problem = CheckRecipe(r); !problem.empty()) {
        Log::Error("MusicSynth: music '{}' not made: {}", name, problem);
        return nullptr;
    }
    // The loop's length follows from the recipe alone; the notes are rendered on first read.
    const auto total =
        static_cast<std::size_t>(std::max(1L, std::lround(LoopSeconds(r) * sampleRate_)));
    // The name is copied into the callback because the string_view may no longer be valid when the
    // samples are first read.
    return std::make_shared<AudioClip>(
        std::string(name), static_cast<int>(total), sampleRate_,
        [r, total, rate = sampleRate_, clipName = std::string(name)] {
            return Render(clipName, r, rate, total);
        });
}

std::vector<float> MusicSynth::Render(std::string_view name, const MusicRecipe& r,
                                      int sampleRate, std::size_t total) {
    const AudioSynth synth(sampleRate);
    const std::size_t steps = Steps(r);
    const double stepSeconds = 60.0 / (r.bpm * r.stepsPerBeat);
    std::vector<float> mix(total, 0.0f);

    // Each distinct note is rendered once and laid down wherever it sounds.
    std::map<int, AudioClipPtr> cache;
    // The recipe counts only the first time a key is seen, so different sounds need different
    // keys: bass uses 1..120, lead 1001..1120, kick -1 and hat -2. A refused sound is cached as
    // null, so its error is logged once and lay skips it.
    auto voice = [&](int key, const SynthRecipe& recipe) -> const AudioClip* {
        auto [it, fresh] = cache.try_emplace(key);
        if (fresh) it->second = synth.Make(name, recipe);
        return it->second.get();
    };
    auto lay = [&](const AudioClip* clip, std::size_t step, float gain) {
        if (!clip) return;
        // Rounding from the step index keeps errors from adding up. With 12027.27 samples per
        // step, step 4 starts at 48109, whereas four rounded steps would reach only 48108.
        const auto start = static_cast<std::size_t>(std::lround(step * stepSeconds * sampleRate));
        const std::vector<float>& s = clip->Samples();
        // In a loop of 1000 samples, a 160-sample sound starting at 900 puts its last 60 samples
        // at 0..59.
        for (std::size_t i = 0; i < s.size(); ++i) mix[(start + i) % total] += s[i] * gain;
    };

    const auto stepLen = static_cast<float>(stepSeconds);
    for (std::size_t step = 0; step < steps; ++step) {
        if (int note = At(r.bassNotes, step); note > 0) {
            SynthRecipe bass;
            bass.waveform = Waveform::Triangle;
            bass.startFrequency = bass.endFrequency = MidiToHz(note);
            bass.attack = 0.004f;
            bass.decay = stepLen * 0.4f;
            bass.sustainLevel = 0.55f;
            bass.release = stepLen * 0.3f;
            // Slightly shorter than a step, so a bass note has ended before the next one starts.
            bass.duration = stepLen * 0.95f;
            bass.volume = 1.0f;
            lay(voice(note, bass), step, r.bassVolume);
        }
        if (int note = At(r.leadNotes, step); note > 0) {
            SynthRecipe lead;  // a plucked square, a touch sharp at the onset
            lead.waveform = Waveform::Square;
            lead.startFrequency = MidiToHz(note) * 1.01f;
            lead.endFrequency = MidiToHz(note);
            lead.attack = 0.003f;
            lead.decay = stepLen * 0.5f;
            lead.sustainLevel = 0.25f;
            lead.release = stepLen * 0.4f;
            // Longer than a step, so each lead note rings on under the following one; lay adds
            // samples, so the overlap is kept.
            lead.duration = stepLen * 1.6f;
            lead.volume = 1.0f;
            lay(voice(1000 + note, lead), step, r.leadVolume);
        }
        if (At(r.kickPattern, step) == 1) {
            SynthRecipe kick;
            kick.waveform = Waveform::Sine;
            kick.startFrequency = 150.0f;
            kick.endFrequency = 40.0f;
            kick.attack = 0.001f;
            kick.decay = 0.12f;
            kick.sustainLevel = 0.0f;
            kick.release = 0.02f;
            // Drum times are in fixed seconds, so hits sound the same at any tempo. With sustain 0
            // the kick is silent once its decay ends, after 0.121 s.
            kick.duration = 0.16f;
            kick.volume = 1.0f;
            lay(voice(-1, kick), step, r.drumVolume);
        }
        if (At(r.hatPattern, step) == 1) {
            SynthRecipe hat;
            hat.waveform = Waveform::Noise;
            hat.startFrequency = hat.endFrequency = 1400.0f;
            hat.attack = 0.001f;
            hat.decay = 0.03f;
            hat.sustainLevel = 0.0f;
            hat.release = 0.01f;
            hat.duration = 0.045f;
            hat.volume = 1.0f;
            hat.seed = 7;
            lay(voice(-2, hat), step, r.drumVolume * 0.35f);
        }
    }
    // Scaling comes before clamping so that a loud sum can survive: 1.5 at volume 0.35 becomes
    // 0.525, while at volume 1 it is cut to 1.
    for (float& s : mix) s = std::clamp(s * r.volume, -1.0f, 1.0f);
    return mix;
}

}  // namespace engine
