#pragma once
// Ties the curves of a set of clips to the transforms under an animated object, samples clips
// into a pose and writes poses back. Shared by Animator and Animation. Channels that no playing
// clip drives return to the values they had when bound, so a state only moves what it animates
// and the rest of the model stays in its rest pose.

#include "engine/core/Object.h"
#include "engine/render/AnimationClip.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Transform;

/// Values of every bound channel.
struct AnimationPose {
    /// Position or scale of each channel (unused for rotation channels).
    std::vector<glm::vec3> vectors;
    /// Rotation of each channel (unused for position and scale channels).
    std::vector<glm::quat> rotations;
};

/// Clip curves bound to transforms.
class AnimationBinding {
public:
    /// Binds the curves of clips to transforms under root, plus a rotation channel for each
    /// extra path (bones that IK turns, so they start each frame from their rest pose). Paths
    /// that do not resolve are logged once (naming the clip) and skipped.
    void Bind(Transform& root, std::span<const AnimationClip* const> clips,
              std::span<const std::string> extraRotationPaths);
    /// Forgets everything bound.
    void Clear();
    /// True after Bind.
    bool isBound() const { return bound_; }
    /// Index of a clip passed to Bind, or -1.
    int ClipIndex(const AnimationClip* clip) const;

    /// Sets pose to the rest values of every channel.
    void RestPose(AnimationPose& pose) const;
    /// Overwrites the channels a clip drives with its values at a time (seconds, already
    /// wrapped or clamped to the clip).
    void Sample(int clipIndex, float time, AnimationPose& pose) const;
    /// Moves a toward b by weight 0..1 (lerp for vectors, slerp for rotations).
    static void Blend(AnimationPose& a, const AnimationPose& b, float weight);
    /// Writes a pose to the transforms still alive.
    void Apply(const AnimationPose& pose) const;
    /// Writes only the channels one clip drives.
    void ApplyClip(int clipIndex, const AnimationPose& pose) const;

    /// Finds the transform at a '/'-separated path below root ("" is root), or nullptr.
    static Transform* FindPath(Transform& root, const std::string& path);

private:
    struct Channel {
        Ref<Transform> target;
        std::string path;
        AnimatedProperty property;
        glm::vec3 restVector{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    void ApplyChannel(std::size_t channel, const AnimationPose& pose) const;
    int FindOrAddChannel(Transform& root, const std::string& path, AnimatedProperty property,
                         const std::string& clipName);

    std::vector<Channel> channels_;
    std::vector<const AnimationClip*> clips_;
    std::vector<std::vector<int>> curveChannels_;  // per clip, per curve: channel index or -1
    // Per clip, per curve, derived from the curve at bind time: the value of a curve with at
    // most one key (the same at every time, converted once, so a held pose costs no conversion
    // per frame), the slopes of its keys, and, changing as it plays, the segment last sampled
    // and the last Euler value with its rotation (a curve holding a value converts it once).
    struct Fixed {
        bool constant = false;
        glm::vec3 vector{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        std::vector<glm::vec3> slopes;
        std::size_t segment = 0;
        bool haveLast = false;
        glm::vec3 lastEuler{0.0f};
        glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    mutable std::vector<std::vector<Fixed>> fixed_;
    std::vector<std::uint32_t> fixedRevision_;  // per clip: its curvesRevision when bound
    bool bound_ = false;
};

}  // namespace engine
