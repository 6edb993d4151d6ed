#pragma once
// A simple clip player without a state machine (the faucet tip's squeeze): named clips, one
// playing at a time at its own speed, with the clips' events. Advances in LateUpdate.

#include "engine/core/Event.h"
#include "engine/render/AnimationBinding.h"
#include "engine/render/AnimationClip.h"
#include "engine/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Legacy-style animation player.
class Animation : public Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    Animation() { SetUpdateEventMask(kUseLateUpdate); }
    /// Clip played by Play() and by playAutomatically.
    AnimationClipPtr clip;
    /// Plays clip on the first frame the object is active.
    bool playAutomatically = true;
    /// Scaled or unscaled time.
    bool useUnscaledTime = false;

    /// Adds a clip under a name (its own name when empty); replaces a clip of that name.
    void AddClip(AnimationClipPtr clip, std::string name = {});
    /// The clip of a name, or nullptr.
    AnimationClipPtr GetClip(std::string_view name) const;
    /// Number of clips added (clip counts once it was played).
    int GetClipCount() const { return static_cast<int>(entries_.size()); }

    /// Plays the default clip from its start; false without one.
    bool Play();
    /// Plays a named clip from its start, stopping any other; false (logged) for unknown names.
    bool Play(std::string_view name);
    /// Stops playing (the pose stays where it is).
    void Stop();
    /// True while a clip plays.
    bool isPlaying() const { return playing_ >= 0; }
    /// True while the named clip plays.
    bool IsPlaying(std::string_view name) const;
    /// Playback rate of a named clip (default 1); unknown names are logged.
    void SetSpeed(std::string_view name, float speed);
    float GetSpeed(std::string_view name) const;
    /// Seconds into the playing clip.
    float time() const { return time_; }

    /// Raised for every event of the playing clip that fires (after its callback).
    Event<const AnimationEvent&> OnAnimationEvent;

    /// Advances by deltaSeconds (what LateUpdate does each frame).
    void Step(float deltaSeconds);

    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Entry {
        std::string name;
        AnimationClipPtr clip;
        float speed = 1.0f;
    };

    int FindEntry(std::string_view name) const;
    int EnsureEntry(const AnimationClipPtr& c);
    void Start(int entry);

    std::vector<Entry> entries_;
    AnimationBinding binding_;
    AnimationPose pose_;
    int playing_ = -1;
    float time_ = 0.0f;
    float eventCursor_ = 0.0f;
    bool fireAtCursor_ = true;
    bool autoPlayPending_ = false;
};

}  // namespace engine
