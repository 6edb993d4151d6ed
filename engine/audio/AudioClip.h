#pragma once
// A named, immutable buffer of mono PCM samples: what a source plays and the mixer reads.

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Mono float PCM (nominally -1..1) at a fixed sample rate. Immutable once made, so one clip
/// can be shared by every source that plays it (and stays alive while any of them plays it).
class AudioClip {
public:
    /// Sample rate used when none is stated, in samples per second.
    static constexpr int kDefaultSampleRate = 44100;

    /// Takes the samples. A sample rate below 1 is replaced by the default, and non-finite samples
    /// by 0, each with a warning.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);

    /// Name of the clip (the sound it was made for), used in log lines.
    const std::string& Name() const { return name_; }
    /// Samples per second.
    int SampleRate() const { return sampleRate_; }
    /// Number of samples (mono frames).
    int SampleCount() const { return static_cast<int>(samples_.size()); }
    /// Duration in seconds.
    float Length() const {
        return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_);
    }
    /// The samples, oldest first.
    const std::vector<float>& Samples() const { return samples_; }
    /// Largest absolute sample value (0 for a silent or empty clip).
    float Peak() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
};

/// Clips are shared read-only between the asset that made them and the sources playing them.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
