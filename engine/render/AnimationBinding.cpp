/*
 * Resolves clip curves to transforms once, then moves values around by channel index. Bind gives
 * each distinct pair of path and property one channel, shared by the clips that drive it. RestPose
 * must run before Sample, because it sizes the pose that Sample writes into. Blend can then mix
 * two such poses, and Apply or ApplyClip writes the result to the transforms. Poses are plain
 * arrays in channel order, so one made before a new Bind no longer fits.
 */
#include "engine/render/AnimationBinding.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cstring>

namespace engine {
namespace {

// The Transform's Euler order: roll about Z, then pitch about X, then yaw about Y.
glm::quat FromEuler(const glm::vec3& degrees) {
    // A quaternion product acts from right to left, so Z turns first and Y last. Whole turns are
    // lost here: 370 degrees gives the orientation of 10, so curves must be interpolated in
    // degrees before this conversion.
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
    // Comparing bits lets an unchanged NaN count as the same; 0 and -0 count as different, which
    // costs one extra conversion.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

Transform* AnimationBinding::FindPath(Transform& root, const std::string& path) {
    Transform* t = &root;
    std::size_t start = 0;
    while (t && start < path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string name =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty names are passed over, so "a//b" resolves like "a/b". For "Arm/Hand" the first
        // pass looks up "Arm" and moves start to 4; the second looks up "Hand" below it and leaves
        // the loop. A failed lookup makes t null, which also ends it.
        if (!name.empty()) t = t->Find(name.c_str());
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return t;
}

int AnimationBinding::FindOrAddChannel(Transform& root, const std::string& path,
                                       AnimatedProperty property, const std::string& clipName) {
    // Clips that move the same property share a pose slot this way, so Blend can mix them and the
    // rest value is read once.
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].path == path && channels_[i].property == property)
            return static_cast<int>(i);
    Transform* t = FindPath(root, path);
    if (!t) {
        Log::Warning("Animation on '{}': clip '{}' animates '{}', which does not exist; skipped",
                     root.gameObject()->name(), clipName, path);
        return -1;
    }
    Channel c;
    c.target = Ref<Transform>(t);
    c.path = path;
    c.property = property;
    // Rest values come from the transform as it stands now, so binding while a clip has it moved
    // records the moved pose as rest.
    switch (property) {
        case AnimatedProperty::LocalPosition:
            c.restVector = t->localPosition();
            break;
        case AnimatedProperty::LocalScale:
            c.restVector = t->localScale();
            break;
        case AnimatedProperty::LocalEulerAngles:
            c.restRotation = t->localRotation();
            break;
    }
    channels_.push_back(std::move(c));
    return static_cast<int>(channels_.size()) - 1;
}

void AnimationBinding::Bind(Transform& root, std::span<const AnimationClip* const> clips,
                            std::span<const std::string> extraRotationPaths) {
    Clear();
    for (const AnimationClip* clip : clips) {
        // Just the raw pointer is kept and Sample reads through it, so the caller must keep the
        // clips alive until Clear or the next Bind.
        clips_.push_back(clip);
        auto& map = curveChannels_.emplace_back();
        auto& fixed = fixed_.emplace_back();
        // A null clip still takes a slot in each per-clip array, so indexes match the positions in
        // clips.
        fixedRevision_.push_back(clip ? clip->curvesRevision() : 0);
        if (!clip) continue;
        for (const TransformCurve& curve : clip->curves()) {
            // Pushed even when it is -1, so map and fixed stay aligned with the clip's curves.
            map.push_back(FindOrAddChannel(root, curve.path, curve.property, clip->name()));
            Fixed& f = fixed.emplace_back();
            if (curve.keys.size() > 1) {
                if (curve.interpolation == CurveInterpolation::Smooth) f.slopes = curve.Slopes();
                continue;
            }
            f.constant = true;
            f.vector = curve.Evaluate(0.0f);
            if (curve.property == AnimatedProperty::LocalEulerAngles) f.rotation = FromEuler(f.vector);
        }
    }
    // Sample and ApplyClip do not touch these channels unless a clip turns the same bone; they
    // take their rest value from RestPose and reach the transform through Apply.
    for (const std::string& path : extraRotationPaths)
        FindOrAddChannel(root, path, AnimatedProperty::LocalEulerAngles, "IK");
    bound_ = true;
}

void AnimationBinding::Clear() {
    channels_.clear();
    clips_.clear();
    curveChannels_.clear();
    fixed_.clear();
    fixedRevision_.clear();
    bound_ = false;
}

int AnimationBinding::ClipIndex(const AnimationClip* clip) const {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i] == clip) return static_cast<int>(i);
    return -1;
}

void AnimationBinding::RestPose(AnimationPose& pose) const {
    pose.vectors.resize(channels_.size());
    pose.rotations.resize(channels_.size());
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        pose.vectors[i] = channels_[i].restVector;
        pose.rotations[i] = channels_[i].restRotation;
    }
}

void AnimationBinding::Sample(int clipIndex, float time, AnimationPose& pose) const {
    if (clipIndex < 0 || clipIndex >= static_cast<int>(clips_.size()) ||
        !clips_[static_cast<std::size_t>(clipIndex)])
        return;
    const auto& curves = clips_[static_cast<std::size_t>(clipIndex)]->curves();
    const auto& map = curveChannels_[static_cast<std::size_t>(clipIndex)];
    const AnimationClip& clip = *clips_[static_cast<std::size_t>(clipIndex)];
    auto& fixed = fixed_[static_cast<std::size_t>(clipIndex)];
    // A curve added or replaced since binding: the values kept then may be stale.
    const bool useFixed = clip.curvesRevision() == fixedRevision_[static_cast<std::size_t>(clipIndex)];
    // Curves added since binding lie past the end of map and have no channel until the next Bind.
    // A replaced curve keeps its index, so its channel is still right.
    for (std::size_t c = 0; c < curves.size() && c < map.size(); ++c) {
        const int ch = map[c];
        if (ch < 0) continue;
        const bool rotation = curves[c].property == AnimatedProperty::LocalEulerAngles;
        if (useFixed && fixed[c].constant) {
            if (rotation) {
                pose.rotations[static_cast<std::size_t>(ch)] = fixed[c].rotation;
            } else {
                pose.vectors[static_cast<std::size_t>(ch)] = fixed[c].vector;
            }
            continue;
        }
        if (!useFixed) {
            const glm::vec3 v = curves[c].Evaluate(time);
            if (rotation) {
                pose.rotations[static_cast<std::size_t>(ch)] = FromEuler(v);
            } else {
                pose.vectors[static_cast<std::size_t>(ch)] = v;
            }
            continue;
        }
        Fixed& f = fixed[c];
        // The segment hint is updated through the mutable fixed_ although the method is const; it
        // changes the search cost, not the value.
        const glm::vec3 v = curves[c].Evaluate(time, f.slopes, f.segment);
        if (rotation) {
            if (!f.haveLast || !SameBits(v, f.lastEuler)) {
                f.lastEuler = v;
                f.lastRotation = FromEuler(v);
                f.haveLast = true;
            }
            pose.rotations[static_cast<std::size_t>(ch)] = f.lastRotation;
        } else {
            pose.vectors[static_cast<std::size_t>(ch)] = v;
        }
    }
}

void AnimationBinding::Blend(AnimationPose& a, const AnimationPose& b, float weight) {
    // Both poses must come from the same binding, since slots are paired by index. At weight 0.25,
    // a 2 and a 6 give 3.
    const float w = glm::clamp(weight, 0.0f, 1.0f);
    for (std::size_t i = 0; i < a.vectors.size() && i < b.vectors.size(); ++i)
        a.vectors[i] = glm::mix(a.vectors[i], b.vectors[i], w);
    for (std::size_t i = 0; i < a.rotations.size() && i < b.rotations.size(); ++i)
        a.rotations[i] = glm::slerp(a.rotations[i], b.rotations[i], w);
}

void AnimationBinding::Apply(const AnimationPose& pose) const {
    for (std::size_t i = 0; i < channels_.size(); ++i) ApplyChannel(i, pose);
}

void AnimationBinding::ApplyClip(int clipIndex, const AnimationPose& pose) const {
    if (clipIndex < 0 || clipIndex >= static_cast<int>(curveChannels_.size())) return;
    for (int ch : curveChannels_[static_cast<std::size_t>(clipIndex)])
        if (ch >= 0) ApplyChannel(static_cast<std::size_t>(ch), pose);
}

void AnimationBinding::ApplyChannel(std::size_t i, const AnimationPose& pose) const {
    if (i >= pose.vectors.size()) return;
    Transform* t = channels_[i].target.Get();
    if (!t) return;
    // Unchanged values are not written: a write marks the transform moved, which physics
    // and bounds caches then pay for.
    switch (channels_[i].property) {
        case AnimatedProperty::LocalPosition:
            if (t->localPosition() != pose.vectors[i]) t->SetLocalPosition(pose.vectors[i]);
            break;
        case AnimatedProperty::LocalScale:
            if (t->localScale() != pose.vectors[i]) t->SetLocalScale(pose.vectors[i]);
            break;
        case AnimatedProperty::LocalEulerAngles:
            if (t->localRotation() != pose.rotations[i]) t->SetLocalRotation(pose.rotations[i]);
            break;
    }
}

}  // namespace engine
