#pragma once
// A code-defined state machine for an Animator: parameters, states with clips, and transitions
// on parameter conditions, consumed triggers and exit times. One controller is shared by every
// animator that uses it; per-object state (parameter values, current state) lives in the Animator.

#include "engine/render/AnimationClip.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Kind of an animator parameter.
enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

/// A parameter with its default.
struct AnimatorControllerParameter {
    std::string name;
    /// Animator::StringToHash(name).
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

/// Test of a condition on its parameter.
enum class AnimatorConditionMode {
    If,        ///< bool true / trigger set
    IfNot,     ///< bool false
    Greater,   ///< float or int above threshold
    Less,      ///< float or int below threshold
    Equals,    ///< int equal to threshold
    NotEqual,  ///< int different from threshold
};

/// One condition of a transition.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
    /// Filled in by AddTransition.
    int parameterHash = 0;
};

/// Definition of a transition (all conditions must hold; triggers they test are consumed).
struct AnimatorTransitionDef {
    /// Destination state name.
    std::string to;
    std::vector<AnimatorCondition> conditions;
    /// Also wait until the source state's normalised time reaches exitTime.
    bool hasExitTime = false;
    /// Normalised time of the source state (1 = its clip's end). On a looping state a value
    /// below 1 is met once per loop.
    float exitTime = 1.0f;
    /// Cross-fade length, seconds (0 switches at once).
    float duration = 0.0f;
    /// Normalised time the destination starts at.
    float offset = 0.0f;
    /// For transitions from any state: may also fire while already in the destination.
    bool canTransitionToSelf = false;

    /// A transition taken as soon as a trigger is set (the trigger is consumed).
    static AnimatorTransitionDef OnTrigger(std::string to, std::string trigger,
                                           float duration = 0.0f);
    /// A transition taken once the source state reaches a normalised time.
    static AnimatorTransitionDef AtExitTime(std::string to, float exitTime = 1.0f,
                                            float duration = 0.0f);
    /// A transition taken while all conditions hold.
    static AnimatorTransitionDef When(std::string to, std::vector<AnimatorCondition> conditions,
                                      float duration = 0.0f);
};

/// A resolved transition.
struct AnimatorTransition {
    int destination = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
};

/// A state: a clip played at a speed, and its outgoing transitions in priority order.
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    AnimationClipPtr clip;
    /// Playback rate multiplier.
    float speed = 1.0f;
    /// Float parameter multiplying the speed (hand "SpeedMultiplier"); 0 = none.
    int speedParameterHash = 0;
    std::vector<AnimatorTransition> transitions;
};

/// The state machine definition.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller");

    /// Makes a shared controller.
    static std::shared_ptr<AnimatorController> Create(std::string name = "Controller");

    /// Controller name.
    const std::string& name() const { return name_; }

    /// Adds a float parameter; false (logged) when the name is taken.
    bool AddFloat(const std::string& name, float defaultValue = 0.0f);
    /// Adds an int parameter.
    bool AddInt(const std::string& name, int defaultValue = 0);
    /// Adds a bool parameter.
    bool AddBool(const std::string& name, bool defaultValue = false);
    /// Adds a trigger (a bool that a transition consumes).
    bool AddTrigger(const std::string& name);

    /// Adds a state; the first state added is the default. Returns its index, or -1 (logged)
    /// when the name is taken. A state without a clip lasts one second.
    int AddState(const std::string& name, AnimationClipPtr clip, float speed = 1.0f);
    /// Multiplies a state's speed by a float parameter.
    bool SetStateSpeedParameter(const std::string& state, const std::string& floatParameter);
    /// Makes a state the default (entered on start and after Rebind).
    bool SetDefaultState(const std::string& state);
    /// Adds a transition out of a state. Unknown states or parameters, or a transition that
    /// could fire every frame (no condition and no exit time), are logged and refused.
    bool AddTransition(const std::string& from, AnimatorTransitionDef def);
    /// Adds a transition checked from every state, before the state's own.
    bool AddAnyStateTransition(AnimatorTransitionDef def);

    /// Parameters in the order added.
    const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
    /// States in the order added.
    const std::vector<AnimatorState>& states() const { return states_; }
    /// Transitions from any state.
    const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    /// Index of the default state (-1 without states).
    int defaultState() const { return defaultState_; }
    /// Index of the state with this name hash, or -1.
    int FindState(int nameHash) const;
    /// The parameter with this hash, or nullptr.
    const AnimatorControllerParameter* FindParameter(int nameHash) const;
    /// The distinct clips of the states, in state order.
    std::vector<AnimationClipPtr> animationClips() const;

private:
    bool AddParameter(AnimatorControllerParameter p);
    bool Resolve(const char* where, AnimatorTransitionDef& def, AnimatorTransition& out) const;

    std::string name_;
    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    int defaultState_ = -1;
};

/// Controllers are shared by the animators that use them.
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
