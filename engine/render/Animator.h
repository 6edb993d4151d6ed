#pragma once
// Plays an AnimatorController on an object hierarchy: hashed parameters, state transitions,
// clip sampling with cross-fades, animation events, and IK goals solved on named bone chains.
//
// Each frame, in LateUpdate (after gameplay set parameters in Update and tweens ran), the
// animator advances its states, takes the first transition whose conditions hold (triggers it
// tests are consumed), samples the clips into the bones, raises OnAnimatorIK so a controller
// can place IK goals, solves the goals, and then fires the animation events passed this frame.
//
// IK: a chain is upper / middle / end bone paths (shoulder, elbow, hand). With all three the
// solve is analytic two-bone IK that keeps the current bend plane; with only an end bone the
// end is placed at the goal directly; with upper and end (no middle) the upper bone swings so
// the end points at the goal. Rotation goals turn the end bone. Weights blend between the
// animated pose (0) and the goal (1).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/AnimationBinding.h"
#include "engine/render/AnimatorController.h"
#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

/// The four IK goals of a humanoid.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// Which time the animator runs on.
enum class AnimatorUpdateMode {
    Normal,        ///< scaled time
    UnscaledTime,  ///< keeps animating while the game is paused
};

/// A snapshot of a playing state.
struct AnimatorStateInfo {
    /// Animator::StringToHash of the state name (0: no state).
    int nameHash = 0;
    /// Playback time over clip length; its whole part counts completed loops.
    float normalizedTime = 0.0f;
    /// Clip length, seconds (1 for a state without a clip).
    float length = 0.0f;
    /// Effective playback rate (state speed × speed parameter).
    float speed = 1.0f;
    /// True when the state's clip loops.
    bool loop = false;
    /// True when the state has this name.
    bool IsName(std::string_view name) const;
};

/// A clip contributing to the pose, with its blend weight.
struct AnimatorClipInfo {
    /// The clip (owned by the controller).
    const AnimationClip* clip = nullptr;
    /// Its share of the pose, 0..1.
    float weight = 0.0f;
};

/// Animator component.
class Animator : public Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    Animator() { SetUpdateEventMask(kUseLateUpdate); }
    /// Stable id of a parameter or state name for the whole run (FNV-1a of its bytes).
    static int StringToHash(std::string_view name);

    /// The controller played, or nullptr.
    const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    /// Replaces the controller: parameters take their defaults and the default state starts.
    void SetRuntimeAnimatorController(AnimatorControllerPtr controller);

    /// Playback rate of everything (default 1; negative values are logged and ignored).
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    /// Scaled or unscaled time.
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    /// Parameter access by hash or name. A parameter the controller lacks, or one of another
    /// type, is logged once per name and ignored (reads give 0 / false).
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int hash, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int hash) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    void SetBool(int hash, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int hash) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    /// Sets a trigger; it stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    /// True when the controller has a parameter with this hash.
    bool HasParameter(int hash) const;

    /// The state playing (the source state during a cross-fade). Only layer 0 exists.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    /// The destination state of a cross-fade (nameHash 0 when none).
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
    /// True during a cross-fade.
    bool IsInTransition(int layer = 0) const;
    /// Clips of the current state (and of the destination during a cross-fade) with weights.
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer = 0) const;
    /// Jumps to a state at a normalised time (unknown states are logged and ignored).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = 0.0f);
    void Play(int stateNameHash, int layer = 0, float normalizedTime = 0.0f);
    /// Cross-fades to a state over seconds.
    void CrossFade(std::string_view stateName, float durationSeconds);
    /// Re-reads the bones under the object (after the hierarchy changed) and restarts the
    /// default state with default parameters.
    void Rebind();

    /// Names the bone chain of an IK goal (paths below this object). An empty upper and middle
    /// give a direct end effector.
    void SetIKChain(AvatarIKGoal goal, std::string upper, std::string middle, std::string end);
    /// World position the goal reaches for.
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return ik_[Index(goal)].position; }
    /// Blend 0..1 of the position goal (clamped).
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].positionWeight; }
    /// World rotation of the end bone at the goal.
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    glm::quat GetIKRotation(AvatarIKGoal goal) const { return ik_[Index(goal)].rotation; }
    /// Blend 0..1 of the rotation goal (clamped).
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    float GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[Index(goal)].rotationWeight; }

    /// Raised every evaluation after the clips were sampled and before IK is solved, with the
    /// layer index (0): the place to set IK goals.
    Event<int> OnAnimatorIK;
    /// Raised for every animation event that fires (after its clip callback, if any).
    Event<const AnimationEvent&> OnAnimationEvent;

    /// Advances by deltaSeconds and writes the pose (what LateUpdate does each frame).
    void Step(float deltaSeconds);

    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Parameter {
        int hash;
        AnimatorControllerParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0.0f;         // seconds of clip time
        float eventCursor = 0.0f;  // clip time up to which events fired
        bool fireAtCursor = true;  // events exactly at the cursor still due (state just entered)
    };
    struct IKGoal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
        std::string upper, middle, end;
        Ref<Transform> upperBone, middleBone, endBone;  // resolved when bound
        bool warnedNoChain = false;
    };
    struct DueEvent {
        const AnimationEvent* event;
    };

    static std::size_t Index(AvatarIKGoal g) { return static_cast<std::size_t>(g) & 3u; }
    Parameter* Find(int hash, AnimatorControllerParameterType type, const char* what);
    const Parameter* Find(int hash, AnimatorControllerParameterType type, const char* what) const;
    void WarnOnce(int hash, const char* what) const;

    void EnsureBound();
    void Unbind();
    void ResetToDefault();
    void Enter(Playing& p, int state, float normalizedTime);
    float StateLength(int state) const;
    float StateSpeed(int state) const;
    float NormalizedTime(const Playing& p) const;
    float ClipTime(const Playing& p) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    bool ExitTimeReached(const AnimatorTransition& t, float prevNormalized, float normalized) const;
    void CheckTransitions(float prevNormalized);
    void CollectEvents(Playing& p);
    void SolveIK();
    void SolveGoal(const IKGoal& goal);
    AnimatorStateInfo Info(const Playing& p) const;

    AnimatorControllerPtr controller_;
    std::vector<Parameter> parameters_;
    AnimationBinding binding_;
    AnimationPose pose_, nextPose_;
    // What pose_ was last sampled from (valid: not blended or reset since).
    struct Sampled {
        int state = -1;
        float time = 0.0f;
        std::uint32_t revision = 0;
        bool valid = false;
    };
    Sampled sampled_;
    Playing current_, next_;
    float transitionDuration_ = 0.0f;
    float transitionTime_ = 0.0f;
    float speed_ = 1.0f;
    std::array<IKGoal, 4> ik_{};
    std::vector<DueEvent> due_;
    mutable std::vector<int> warned_;
};

}  // namespace engine
