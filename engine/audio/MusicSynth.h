#pragma once
// Renders a MusicRecipe into one looping clip, note by note with the sound synth.

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicRecipe.h"

#include <string>
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

/// Deterministic music loop renderer: the same recipe always gives the same samples.
class MusicSynth {
public:
    /// Longest loop a recipe may ask for, in seconds.
    static constexpr float kMaxLoopSeconds = 60.0f;

    /// A renderer producing clips at this rate (below 1: the default).
    explicit MusicSynth(int sampleRate = AudioClip::kDefaultSampleRate);

    /// Empty when the recipe can be rendered, else what is wrong with it.
    std::string CheckRecipe(const MusicRecipe& recipe) const;
    /// Length of the recipe's loop in seconds (0 for a recipe without steps).
    static float LoopSeconds(const MusicRecipe& recipe);
    /// One loop, rendered on first read. Notes that ring past the end wrap round to the start,
    /// so the clip repeats without a click. An invalid recipe is refused with an error and
    /// gives nullptr.
    AudioClipPtr Make(std::string_view name, const MusicRecipe& recipe) const;

private:
    static std::vector<float> Render(std::string_view name, const MusicRecipe& recipe,
                                     int sampleRate, std::size_t total);

    int sampleRate_;
};

}  // namespace engine
