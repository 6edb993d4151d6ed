#pragma once
// A named, immutable buffer of mono PCM samples: what a source plays and the mixer reads.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Mono float PCM (nominally -1..1) at a fixed sample rate. Immutable once made, so one clip
/// can be shared by every source that plays it (and stays alive while any of them plays it).
/// A clip may be deferred: its length is known up front and its samples are rendered the first
/// time anyone reads them, so an output nobody listens to (which only counts frames) never pays
/// for rendering. Like the mixer, clips are used from the main thread only.
class AudioClip {
public:
    /// Sample rate used when none is stated, in samples per second.
    static constexpr int kDefaultSampleRate = 44100;
    /// Renders a deferred clip's samples.
    using Renderer = std::function<std::vector<float>()>;

    /// Takes the samples. A sample rate below 1 is replaced by the default, and non-finite samples
    /// by 0, each with a warning.
    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);
    /// A deferred clip of `sampleCount` samples (below 0: 0) that `render` makes on first read.
    /// A render giving another count is cut or padded with silence to it, with a warning.
    AudioClip(std::string name, int sampleCount, int sampleRate, Renderer render);

    /// Name of the clip (the sound it was made for), used in log lines.
    const std::string& Name() const { return name_; }
    /// Samples per second.
    int SampleRate() const { return sampleRate_; }
    /// Number of samples (mono frames).
    int SampleCount() const { return sampleCount_; }
    /// Duration in seconds.
    float Length() const {
        return static_cast<float>(sampleCount_) / static_cast<float>(sampleRate_);
    }
    /// The samples, oldest first (a deferred clip renders them now, once).
    const std::vector<float>& Samples() const {
        if (render_) Render();
        return samples_;
    }
    /// True once the samples exist (always for a clip made from samples).
    bool IsRendered() const { return !render_; }
    /// Largest absolute sample value (0 for a silent or empty clip).
    float Peak() const;

private:
    void Render() const;
    void Sanitize() const;

    std::string name_;
    mutable std::vector<float> samples_;
    mutable Renderer render_;  // set until a deferred clip has rendered
    int sampleCount_;
    int sampleRate_;
};

/// Clips are shared read-only between the asset that made them and the sources playing them.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
