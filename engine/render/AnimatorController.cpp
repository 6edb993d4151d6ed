/*
 * Builds a state machine from names and checks it as it grows; what it stores refers to parameters
 * by name hash and to destination states by index. Anything named must already exist, so
 * parameters and states are added before the transitions and speed settings that use them. Both
 * kinds of transition pass through the same resolving step and are appended only if it succeeds,
 * so a refused call is logged and leaves the controller unchanged. Nothing is removed once added,
 * which keeps stored indices and hashes valid.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/Log.h"
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimatorTransitionDef AnimatorTransitionDef::OnTrigger(std::string to, std::string trigger,
                                                       float duration) {
    // The condition's threshold and hash keep their defaults here; the hash is filled in when the
    // definition is added to a controller.
    return When(std::move(to), {{AnimatorConditionMode::If, std::move(trigger)}}, duration);
}

AnimatorTransitionDef AnimatorTransitionDef::AtExitTime(std::string to, float exitTime,
                                                        float duration) {
    AnimatorTransitionDef def;
    def.to = std::move(to);
    def.hasExitTime = true;
    def.exitTime = exitTime;
    def.duration = duration;
    return def;
}

AnimatorTransitionDef AnimatorTransitionDef::When(std::string to,
                                                  std::vector<AnimatorCondition> conditions,
                                                  float duration) {
    AnimatorTransitionDef def;
    def.to = std::move(to);
    def.conditions = std::move(conditions);
    def.duration = duration;
    return def;
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AnimatorController> AnimatorController::Create(std::string name) {
    return std::make_shared<AnimatorController>(std::move(name));
}

// Common end of the typed adders, which pass 0 as the hash. Uniqueness is judged on the hash
// across all parameter types, so a float and a trigger cannot share a name.
bool AnimatorController::AddParameter(AnimatorControllerParameter p) {
    p.nameHash = Animator::StringToHash(p.name);
    if (p.name.empty() || FindParameter(p.nameHash)) {
        Log::Error("AnimatorController '{}': parameter '{}' is empty or exists already", name_,
                   p.name);
        return false;
    }
    parameters_.push_back(std::move(p));
    return true;
}

bool AnimatorController::AddFloat(const std::string& name, float value) {
    AnimatorControllerParameter p{name, 0, AnimatorControllerParameterType::Float};
    p.defaultFloat = value;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddInt(const std::string& name, int value) {
    AnimatorControllerParameter p{name, 0, AnimatorControllerParameterType::Int};
    p.defaultInt = value;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddBool(const std::string& name, bool value) {
    AnimatorControllerParameter p{name, 0, AnimatorControllerParameterType::Bool};
    p.defaultBool = value;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddTrigger(const std::string& name) {
    return AddParameter({name, 0, AnimatorControllerParameterType::Trigger});
}

// A null clip is accepted. The returned index stays valid because states are only appended.
int AnimatorController::AddState(const std::string& name, AnimationClipPtr clip, float speed) {
    const int hash = Animator::StringToHash(name);
    if (name.empty() || FindState(hash) >= 0) {
        Log::Error("AnimatorController '{}': state '{}' is empty or exists already", name_, name);
        return -1;
    }
    // NaN and infinity fall back to 1 and the state is still added; zero and negative speeds pass
    // through as given.
    if (!std::isfinite(speed)) {
        Log::Error("AnimatorController '{}': state '{}' has a non-finite speed; using 1", name_,
                   name);
        speed = 1.0f;
    }
    AnimatorState s;
    s.name = name;
    s.nameHash = hash;
    s.clip = std::move(clip);
    s.speed = speed;
    states_.push_back(std::move(s));
    // Only the first state finds -1 here; later ones leave the default alone, including one chosen
    // through SetDefaultState.
    if (defaultState_ < 0) defaultState_ = 0;
    return static_cast<int>(states_.size()) - 1;
}

bool AnimatorController::SetStateSpeedParameter(const std::string& state,
                                                const std::string& parameter) {
    const int s = FindState(Animator::StringToHash(state));
    const AnimatorControllerParameter* p = FindParameter(Animator::StringToHash(parameter));
    if (s < 0 || !p || p->type != AnimatorControllerParameterType::Float) {
        Log::Error(
            "AnimatorController '{}': cannot drive state '{}' by '{}' (unknown state or not a "
            "float)",
            name_, state, parameter);
        return false;
    }
    // The hash is stored rather than p, since p points into parameters_ and adding a parameter can
    // move that storage. Calling again replaces the earlier choice.
    states_[static_cast<std::size_t>(s)].speedParameterHash = p->nameHash;
    return true;
}

bool AnimatorController::SetDefaultState(const std::string& state) {
    const int s = FindState(Animator::StringToHash(state));
    if (s < 0) {
        Log::Error("AnimatorController '{}': no state '{}' to make the default", name_, state);
        return false;
    }
    defaultState_ = s;
    return true;
}

// Checks def against the states and parameters present now. Success moves the conditions out of
// def; failure may leave out partly filled, so callers pass a local and drop it when false comes
// back.
bool AnimatorController::Resolve(const char* where, AnimatorTransitionDef& def,
                                 AnimatorTransition& out) const {
    out.destination = FindState(Animator::StringToHash(def.to));
    if (out.destination < 0) {
        Log::Error("AnimatorController '{}': transition {} goes to unknown state '{}'", name_,
                   where, def.to);
        return false;
    }
    if (def.conditions.empty() && !def.hasExitTime) {
        Log::Error(
            "AnimatorController '{}': transition {} to '{}' has neither a condition nor an exit "
            "time",
            name_, where, def.to);
        return false;
    }
    for (auto& c : def.conditions) {
        c.parameterHash = Animator::StringToHash(c.parameter);
        const AnimatorControllerParameter* p = FindParameter(c.parameterHash);
        if (!p) {
            Log::Error(
                "AnimatorController '{}': transition {} to '{}' tests unknown parameter '{}'",
                name_, where, def.to, c.parameter);
            return false;
        }
        using T = AnimatorControllerParameterType;
        using M = AnimatorConditionMode;
        const bool boolish = p->type == T::Bool || p->type == T::Trigger;
        // Bools take If and IfNot, triggers only If, floats Greater and Less, and ints those two
        // plus Equals and NotEqual. For example, IfNot on a trigger is boolish but fails the Bool
        // test, so the whole transition is refused.
        const bool ok =
            boolish ? (c.mode == M::If || (c.mode == M::IfNot && p->type == T::Bool))
                    : (c.mode == M::Greater || c.mode == M::Less ||
                       (p->type == T::Int && (c.mode == M::Equals || c.mode == M::NotEqual)));
        if (!ok) {
            Log::Error(
                "AnimatorController '{}': transition {} to '{}' tests '{}' in a way its type does "
                "not allow",
                name_, where, def.to, c.parameter);
            return false;
        }
    }
    out.conditions = std::move(def.conditions);
    out.hasExitTime = def.hasExitTime;
    // Times end up finite and non-negative: an exit time of -0.5 becomes 0, and NaN or infinity
    // becomes 1, the clip's end. A non-finite duration or offset becomes 0 instead, meaning an
    // immediate switch or a start at the beginning.
    out.exitTime = std::isfinite(def.exitTime) ? std::max(0.0f, def.exitTime) : 1.0f;
    out.duration = std::isfinite(def.duration) ? std::max(0.0f, def.duration) : 0.0f;
    out.offset = std::isfinite(def.offset) ? std::max(0.0f, def.offset) : 0.0f;
    out.canTransitionToSelf = def.canTransitionToSelf;
    return true;
}

bool AnimatorController::AddTransition(const std::string& from, AnimatorTransitionDef def) {
    const int s = FindState(Animator::StringToHash(from));
    if (s < 0) {
        Log::Error("AnimatorController '{}': transition from unknown state '{}'", name_, from);
        return false;
    }
    AnimatorTransition t;
    const std::string where = "from '" + from + "'";
    if (!Resolve(where.c_str(), def, t)) return false;
    // Appending makes the order of the calls the priority order of the state's transitions.
    states_[static_cast<std::size_t>(s)].transitions.push_back(std::move(t));
    return true;
}

bool AnimatorController::AddAnyStateTransition(AnimatorTransitionDef def) {
    AnimatorTransition t;
    if (!Resolve("from any state", def, t)) return false;
    anyState_.push_back(std::move(t));
    return true;
}

int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

// The pointer refers into parameters_, so it holds only until another parameter is added.
const AnimatorControllerParameter* AnimatorController::FindParameter(int nameHash) const {
    for (const auto& p : parameters_)
        if (p.nameHash == nameHash) return &p;
    return nullptr;
}

std::vector<AnimationClipPtr> AnimatorController::animationClips() const {
    std::vector<AnimationClipPtr> clips;
    for (const auto& s : states_) {
        if (!s.clip) continue;
        bool seen = false;
        // Clips are compared by pointer. States with clips A, none, B, A give A, B: the empty one
        // is skipped and the second A is already listed.
        for (const auto& c : clips) seen = seen || c == s.clip;
        if (!seen) clips.push_back(s.clip);
    }
    return clips;
}

}  // namespace engine
