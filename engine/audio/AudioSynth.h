#pragma once
// Deterministic procedural sound effects: one recipe in, one clip out.

#include "engine/audio/AudioClip.h"
#include "engine/audio/SynthRecipe.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Renders SynthRecipes into AudioClips at a fixed sample rate. The same recipe always
/// produces bit-identical samples on a given build.
class AudioSynth {
public:
    /// Longest sound a recipe may ask for, in seconds (a guard against typos in assets).
    static constexpr float kMaxDuration = 30.0f;

    /// A synth producing clips at this rate in samples per second (below 1: the default).
    explicit AudioSynth(int sampleRate = AudioClip::kDefaultSampleRate);

    /// Sample rate of the clips made, in samples per second.
    int SampleRate() const { return sampleRate_; }

    /// Empty when the recipe can be rendered at this rate, else what is wrong with it.
    std::string CheckRecipe(const SynthRecipe& recipe) const;

    /// A clip named `name` of the recipe's length, whose samples are rendered on first read.
    /// An invalid recipe is refused with an error naming the sound and the field, and gives
    /// nullptr.
    AudioClipPtr Make(std::string_view name, const SynthRecipe& recipe) const;

private:
    static std::vector<float> Render(const SynthRecipe& recipe, int sampleRate, int count);

    int sampleRate_;
};

}  // namespace engine
