/*
 * Drives one playing state, or two during a cross-fade, from elapsed time to a finished pose and a
 * list of fired events. Step is the main path: it advances the clocks of current_ and next_,
 * gathers due events, lets parameters trigger transitions, samples and blends the clips, applies
 * the pose, then runs the IK handlers, the IK solve and the event handlers. A next_.state of 0 or
 * more is what marks a cross-fade everywhere. The bone binding is built on the first Step that
 * needs it and dropped by Unbind, so anything that changes the controller or IK chains has to
 * unbind first.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Loops of a looping clip handled per step for events; a longer step skips the surplus.
constexpr int kMaxEventLoops = 64;
// Lengths at or below this count as zero, both for directions and for bones.
constexpr float kEpsilon = 1e-6f;

// Gives the zero vector when v has no usable direction; SolveGoal compares against that to pick a
// fallback axis or skip a swing. A NaN length fails the test and also gives zero.
glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > kEpsilon ? v / len : glm::vec3(0.0f);
}

// World rotation of t. The chain's upper and middle bones (which a solve turns) are composed
// from their parents' world rotation and their local one, as Transform does; any other bone is
// asked directly.
glm::quat ChainRotation(const Transform& t, const Transform* upper, const Transform* middle) {
    // The recursion climbs until it meets a bone that is neither of the two. For an end bone under
    // middle under upper, the result is the rotation of upper's parent times upper's local times
    // middle's local.
    if (&t != upper && &t != middle) return t.rotation();
    const Transform* parent = t.parent();
    return parent ? ChainRotation(*parent, upper, middle) * t.localRotation() : t.localRotation();
}

}  // namespace

int Animator::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // Bytes are taken as unsigned so that values above 127 are not sign-extended, which would flip
    // the high bits of the hash. The multiplication relies on unsigned wrap-around at 32 bits.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // Half of the possible hashes come out negative, so a sign test can't tell a missing name from
    // a valid one.
    return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return nameHash == Animator::StringToHash(name);
}

// ---- controller and parameters ----

void Animator::SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
    // Runs while the old controller is still held, because the binding was built from its clips.
    // The default pose is back on the bones before the next binding reads them.
    Unbind();
    controller_ = std::move(controller);
    // A hash unknown to the old controller may deserve a fresh message with the new one.
    warned_.clear();
    ResetToDefault();
}

void Animator::SetSpeed(float s) {
    if (!std::isfinite(s) || s < 0.0f) {
        Log::Error("Animator on '{}': speed {} must be zero or positive; ignored",
                   gameObject()->name(), s);
        return;
    }
    speed_ = s;
}

// Clearing current_ and next_ sets both states to -1, which makes Step return at once until a
// state is entered. Playback speed, IK goals and weights survive a reset.
void Animator::ResetToDefault() {
    parameters_.clear();
    current_ = {};
    next_ = {};
    transitionTime_ = transitionDuration_ = 0.0f;
    if (!controller_) return;
    for (const auto& p : controller_->parameters())
        parameters_.push_back({p.nameHash, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    if (controller_->defaultState() >= 0) Enter(current_, controller_->defaultState(), 0.0f);
}

void Animator::Rebind() {
    Unbind();
    ResetToDefault();
}

// Keyed by hash alone: after one message about a parameter, a different misuse of the same
// parameter stays silent. Hash 0 is used for the missing controller. The list is mutable so that
// const getters can log too.
void Animator::WarnOnce(int hash, const char* what) const {
    if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
    warned_.push_back(hash);
    Log::Warning("Animator on '{}': {} (parameter hash {}); ignored",
                 gameObject() ? gameObject()->name() : "?", what, hash);
}

// The first entry with the hash decides; a type mismatch ends the search. The pointer refers into
// parameters_, so it must not be kept across ResetToDefault, which refills that vector.
const Animator::Parameter* Animator::Find(int hash, AnimatorControllerParameterType type,
                                          const char* what) const {
    if (!controller_) {
        WarnOnce(0, "no controller is assigned");
        return nullptr;
    }
    for (const auto& p : parameters_) {
        if (p.hash != hash) continue;
        if (p.type == type) return &p;
        WarnOnce(hash, what);
        return nullptr;
    }
    WarnOnce(hash, "the controller has no such parameter");
    return nullptr;
}

Animator::Parameter* Animator::Find(int hash, AnimatorControllerParameterType type,
                                    const char* what) {
    return const_cast<Parameter*>(static_cast<const Animator*>(this)->Find(hash, type, what));
}

// Searches without logging, so callers can probe for an optional parameter before using it.
bool Animator::HasParameter(int hash) const {
    for (const auto& p : parameters_)
        if (p.hash == hash) return true;
    return false;
}

void Animator::SetFloat(int hash, float value) {
    // An infinite value used as a speed parameter would push a state's clock to infinity. A
    // refused value leaves the previous one in place.
    if (!std::isfinite(value)) {
        Log::Error("Animator on '{}': ignored a non-finite float parameter", gameObject()->name());
        return;
    }
    if (Parameter* p = Find(hash, AnimatorControllerParameterType::Float,
                            "SetFloat on a parameter that is not a float"))
        p->f = value;
}
float Animator::GetFloat(int hash) const {
    const Parameter* p = Find(hash, AnimatorControllerParameterType::Float,
                              "GetFloat on a parameter that is not a float");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(int hash, int value) {
    if (Parameter* p = Find(hash, AnimatorControllerParameterType::Int,
                            "SetInteger on a parameter that is not an int"))
        p->i = value;
}
int Animator::GetInteger(int hash) const {
    const Parameter* p = Find(hash, AnimatorControllerParameterType::Int,
                              "GetInteger on a parameter that is not an int");
    return p ? p->i : 0;
}
void Animator::SetBool(int hash, bool value) {
    if (Parameter* p = Find(hash, AnimatorControllerParameterType::Bool,
                            "SetBool on a parameter that is not a bool"))
        p->b = value;
}
bool Animator::GetBool(int hash) const {
    const Parameter* p = Find(hash, AnimatorControllerParameterType::Bool,
                              "GetBool on a parameter that is not a bool");
    return p ? p->b : false;
}
void Animator::SetTrigger(int hash) {
    // Triggers share the b field with bools, so ConditionsHold tests both alike; the type check
    // here keeps SetBool from raising a trigger.
    if (Parameter* p = Find(hash, AnimatorControllerParameterType::Trigger,
                            "SetTrigger on a parameter that is not a trigger"))
        p->b = true;
}
void Animator::ResetTrigger(int hash) {
    if (Parameter* p = Find(hash, AnimatorControllerParameterType::Trigger,
                            "ResetTrigger on a parameter that is not a trigger"))
        p->b = false;
}

// ---- states ----

float Animator::StateLength(int state) const {
    // The result is greater than zero on each path, which NormalizedTime and CollectEvents need
    // because they divide by it.
    if (!controller_ || state < 0) return 1.0f;
    const auto& clip = controller_->states()[static_cast<std::size_t>(state)].clip;
    const float len = clip ? clip->length() : 0.0f;
    return len > 0.0f ? len : 1.0f;  // an empty state lasts a second, so exit times still work
}

// State speed times its speed parameter, without the animator's own speed_, which Step applies
// separately. A state speed of 1.5 with a parameter of 2 gives 3; with a parameter of -1 it gives
// 0 and the state holds still.
float Animator::StateSpeed(int state) const {
    if (!controller_ || state < 0) return 0.0f;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(state)];
    float v = s.speed;
    if (s.speedParameterHash != 0) {
        for (const auto& p : parameters_)
            if (p.hash == s.speedParameterHash) v *= p.f;
    }
    return std::max(0.0f, v);  // clips play forwards only
}

// Playing::time keeps growing across loops, so 3 seconds into a 2 second looping clip gives 1.5.
float Animator::NormalizedTime(const Playing& p) const {
    return p.time / StateLength(p.state);
}

// Maps the growing clock to a position in the clip. At 5 seconds with a 2 second clip, a looping
// clip is sampled at 1 and any other at its end, 2.
float Animator::ClipTime(const Playing& p) const {
    const float len = StateLength(p.state);
    const auto& clip = controller_->states()[static_cast<std::size_t>(p.state)].clip;
    if (clip && clip->isLooping()) return std::fmod(p.time, len);
    return std::min(p.time, len);
}

// Starting at 0.5 in a 2 second clip sets both clock and cursor to 1 second: earlier events are
// skipped, while one exactly at 1 second is still due because of fireAtCursor.
void Animator::Enter(Playing& p, int state, float normalizedTime) {
    p.state = state;
    p.time = std::max(0.0f, normalizedTime) * StateLength(state);
    p.eventCursor = p.time;
    p.fireAtCursor = true;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int hash, int layer, float normalizedTime) {
    const int s = controller_ ? controller_->FindState(hash) : -1;
    if (s < 0) {
        Log::Warning("Animator on '{}': Play of an unknown state (hash {}); ignored",
                     gameObject()->name(), hash);
        return;
    }
    Enter(current_, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
    // Cancels a running cross-fade, so the jump takes full effect at once.
    next_.state = -1;
}

void Animator::CrossFade(std::string_view stateName, float duration) {
    const int s = controller_ ? controller_->FindState(StringToHash(stateName)) : -1;
    if (s < 0) {
        Log::Warning("Animator on '{}': CrossFade to unknown state '{}'; ignored",
                     gameObject()->name(), stateName);
        return;
    }
    // Written as a negated comparison so that a NaN duration also becomes an immediate jump.
    // Without a source state there is nothing to fade from.
    if (!(duration > 0.0f) || current_.state < 0) {
        Play(StringToHash(stateName));
        return;
    }
    // During a running cross-fade this replaces the destination and restarts the fade from
    // current_; the former destination drops out of the pose.
    Enter(next_, s, 0.0f);
    transitionDuration_ = duration;
    transitionTime_ = 0.0f;
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!controller_ || p.state < 0) return info;
    const AnimatorState& s = controller_->states()[static_cast<std::size_t>(p.state)];
    info.nameHash = s.nameHash;
    info.normalizedTime = NormalizedTime(p);
    info.length = StateLength(p.state);
    info.speed = StateSpeed(p.state) * speed_;
    info.loop = s.clip && s.clip->isLooping();
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return Info(current_);
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int) const {
    return Info(next_);
}
bool Animator::IsInTransition(int) const {
    return next_.state >= 0;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int) const {
    std::vector<AnimatorClipInfo> out;
    if (!controller_ || current_.state < 0) return out;
    // 0.1 seconds into a 0.4 second fade gives the destination 0.25 and the source 0.75. A state
    // without a clip is left out of the list, so the weights can add up to less than 1.
    const float w = next_.state >= 0 && transitionDuration_ > 0.0f
                        ? std::min(1.0f, transitionTime_ / transitionDuration_)
                        : 0.0f;
    if (const auto& c = controller_->states()[static_cast<std::size_t>(current_.state)].clip)
        out.push_back({c.get(), 1.0f - w});
    if (next_.state >= 0)
        if (const auto& c = controller_->states()[static_cast<std::size_t>(next_.state)].clip)
            out.push_back({c.get(), w});
    return out;
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold; an empty list holds, leaving such a transition to its exit time,
    // if it has one. A condition on an unknown parameter fails.
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter* p = nullptr;
        for (const auto& q : parameters_)
            if (q.hash == c.parameterHash) p = &q;
        if (!p) return false;
        const float value =
            p->type == AnimatorControllerParameterType::Int ? static_cast<float>(p->i) : p->f;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = p->b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !p->b;
                break;
            case AnimatorConditionMode::Greater:
                ok = value > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = value < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // The threshold is stored as a float, so it is rounded to the nearest integer
                // first: 1.9999 matches 2.
                ok = p->i == static_cast<int>(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = p->i != static_cast<int>(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Called once a transition is certain to be taken. A trigger whose transition is still waiting for
// its exit time therefore stays set.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        for (auto& p : parameters_)
            if (p.hash == c.parameterHash && p.type == AnimatorControllerParameterType::Trigger)
                p.b = false;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, float prev, float now) const {
    const auto& clip = controller_->states()[static_cast<std::size_t>(current_.state)].clip;
    // Here the test stays true once passed, so a condition that becomes true later can still take
    // the transition. An exit time of 2.5 on a looping clip means halfway through the third loop.
    if (!(clip && clip->isLooping()) || t.exitTime >= 1.0f) return now >= t.exitTime;
    // A looping state meets an exit time below 1 once per loop, at the moment it passes it.
    return std::floor(now - t.exitTime) > std::floor(prev - t.exitTime);
}

void Animator::CheckTransitions(float prevNormalized) {
    // Any-state transitions are tried before the state's own, each in list order, and the first
    // that passes wins. Step calls this only when no cross-fade is running, so a parameter can't
    // interrupt one.
    const float now = NormalizedTime(current_);
    auto take = [&](const AnimatorTransition& t, bool fromAny) {
        // Without this, an any-state transition whose condition stays true would keep restarting
        // its own destination.
        if (fromAny && t.destination == current_.state && !t.canTransitionToSelf) return false;
        if (!ConditionsHold(t)) return false;
        if (t.hasExitTime && !ExitTimeReached(t, prevNormalized, now)) return false;
        ConsumeTriggers(t);
        if (t.duration <= 0.0f) {
            Enter(current_, t.destination, t.offset);
        } else {
            Enter(next_, t.destination, t.offset);
            transitionDuration_ = t.duration;
            transitionTime_ = 0.0f;
        }
        return true;
    };
    for (const auto& t : controller_->anyStateTransitions())
        if (take(t, true)) return;
    for (const auto& t :
         controller_->states()[static_cast<std::size_t>(current_.state)].transitions)
        if (take(t, false)) return;
}

// ---- events ----

void Animator::CollectEvents(Playing& p) {
    // Queues the events between the cursor and the clock. The start is excluded and the end
    // included, so an event exactly on a frame boundary fires in one step, not in two.
    const auto& clip = controller_->states()[static_cast<std::size_t>(p.state)].clip;
    const float from = p.eventCursor, to = p.time;
    const bool inclusive = p.fireAtCursor;
    // Moved ahead of the early return, so a state without events keeps its cursor level with its
    // clock.
    p.eventCursor = p.time;
    p.fireAtCursor = false;
    if (!clip || clip->events().empty() || to < from) return;
    const float len = StateLength(p.state);
    auto due = [&](float t) { return (inclusive ? t >= from : t > from) && t <= to; };
    // Event times past the clip's end are pulled back to it: one at 2.5 in a 2 second clip fires
    // at 2 instead of being lost.
    if (!clip->isLooping()) {
        for (const AnimationEvent& e : clip->events())
            if (due(std::min(e.time, len))) due_.push_back({&e});
        return;
    }
    // With a 2 second clip going from 3.5 to 4.5, loops 1 and 2 are visited: an event at 1.8 is
    // due at 3.8 and one at 0.2 at 4.2. Events skipped by the loop cap don't fire later, since the
    // cursor has already moved on.
    const int firstLoop = static_cast<int>(std::floor(from / len));
    const int lastLoop =
        std::min(static_cast<int>(std::floor(to / len)), firstLoop + kMaxEventLoops);
    for (int loop = firstLoop; loop <= lastLoop; ++loop)
        for (const AnimationEvent& e : clip->events())
            if (due(static_cast<float>(loop) * len + std::min(e.time, len))) due_.push_back({&e});
}

// ---- evaluation ----

void Animator::Unbind() {
    if (binding_.isBound()) {
        // Put the model back in its rest pose so a new binding records the true rest values.
        binding_.RestPose(pose_);
        binding_.Apply(pose_);
    }
    binding_.Clear();
    // pose_ belonged to the dropped binding, so Step must not reuse it.
    sampled_.valid = false;
}

void Animator::EnsureBound() {
    // Binding happens once, so bones added or renamed afterwards go unnoticed until Unbind has
    // run.
    if (binding_.isBound() || !controller_) return;
    std::vector<AnimationClipPtr> clips;
    for (const auto& s : controller_->states()) clips.push_back(s.clip);
    // A state without a clip still adds a null entry, which keeps the slot numbers equal to the
    // state indices.
    std::vector<const AnimationClip*> raw;
    for (const auto& c : clips) raw.push_back(c.get());
    std::vector<std::string> ikBones;
    Transform& root = *transform();
    for (IKGoal& g : ik_) {
        g.upperBone = g.upper.empty() ? nullptr : AnimationBinding::FindPath(root, g.upper);
        g.middleBone = g.middle.empty() ? nullptr : AnimationBinding::FindPath(root, g.middle);
        g.endBone = g.end.empty() ? nullptr : AnimationBinding::FindPath(root, g.end);
        for (const std::string* path : {&g.upper, &g.middle, &g.end})
            if (!path->empty()) ikBones.push_back(*path);
        // Only a missing end bone is logged. If upper or middle isn't found, SolveGoal falls back
        // to a simpler solve.
        if (!g.end.empty() && !g.endBone)
            Log::Warning("Animator on '{}': IK bone '{}' does not exist", gameObject()->name(),
                         g.end);
    }
    // One binding slot per state (clips may repeat), so a state's index is its clip index.
    binding_.Bind(root, raw, ikBones);
}

void Animator::Step(float dt) {
    if (!controller_ || current_.state < 0) return;
    // A bad step counts as zero time: the pose, IK and pending events are still processed.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    EnsureBound();
    const float d = dt * speed_;

    // Must be read before the clock moves; the exit time test needs both ends of the interval.
    const float prevNormalized = NormalizedTime(current_);
    current_.time += d * StateSpeed(current_.state);
    if (next_.state >= 0) {
        next_.time += d * StateSpeed(next_.state);
        transitionTime_ += d;
    }
    // Events are gathered before a finished fade replaces current_, so the source state's last
    // events still fire. The destination's cursor travels with the copy, so its events don't fire
    // twice.
    CollectEvents(current_);
    if (next_.state >= 0) CollectEvents(next_);
    if (next_.state >= 0 && transitionTime_ >= transitionDuration_) {
        current_ = next_;
        next_.state = -1;
    } else if (next_.state < 0) {
        // CheckTransitions returns nothing, so an immediate change is detected by comparing state
        // and time.
        const int before = current_.state;
        const float beforeTime = current_.time;
        CheckTransitions(prevNormalized);
        // A state entered this frame fires its events at the start time now, not a frame late.
        if (current_.state != before || current_.time != beforeTime) CollectEvents(current_);
        if (next_.state >= 0) CollectEvents(next_);
    }

    // A state held at the same clip time (a finished death fall, a paused game) gives the pose
    // it gave last frame: keep it instead of sampling again. The pose is still applied, since
    // IK and gameplay may have moved the bones since.
    const float clipTime = ClipTime(current_);
    const auto& clip = controller_->states()[static_cast<std::size_t>(current_.state)].clip;
    const std::uint32_t revision = clip ? clip->curvesRevision() : 0;
    // The bits are compared, not the values: reuse needs exactly the same clip time, and the
    // revision check forces a new sample after the curves change.
    if (!(sampled_.valid && sampled_.state == current_.state &&
          std::memcmp(&sampled_.time, &clipTime, sizeof clipTime) == 0 &&
          sampled_.revision == revision)) {
        // Starting from rest keeps the previous pose from showing through wherever the clip writes
        // nothing.
        binding_.RestPose(pose_);
        binding_.Sample(current_.state, clipTime, pose_);
        sampled_ = {current_.state, clipTime, revision, true};
    }
    if (next_.state >= 0) {
        binding_.RestPose(nextPose_);
        binding_.Sample(next_.state, ClipTime(next_), nextPose_);
        AnimationBinding::Blend(
            pose_, nextPose_,
            transitionDuration_ > 0.0f ? transitionTime_ / transitionDuration_ : 1.0f);
        sampled_.valid = false;  // the pose is a blend now
    }
    binding_.Apply(pose_);

    // Handlers may change or destroy this animator: keep what the due events point into.
    const Ref<Animator> self(this);
    std::vector<DueEvent> events;
    // Takes the list out of the member, so a handler that calls Step on this animator can't alter
    // the list being walked.
    events.swap(due_);
    // Only due events point into the clips; without any there is nothing to keep alive.
    AnimatorControllerPtr keep;
    if (!events.empty()) keep = controller_;
    OnAnimatorIK.Invoke(0);
    if (!self) return;
    SolveIK();
    for (const DueEvent& e : events) {
        // The clip's own callback comes before the general event. Either may destroy the animator,
        // hence a check after each.
        if (e.event->callback) e.event->callback(*gameObject());
        if (!self) return;
        OnAnimationEvent.Invoke(*e.event);
        if (!self) return;
    }
    events.clear();
    // Events queued by a nested Step are kept for the next one; otherwise the emptied buffer goes
    // back for reuse.
    if (due_.empty()) due_.swap(events);  // keep the buffer
}

void Animator::LateUpdate() {
    const Time& t = Time::Current();
    Step(updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// Releases the handlers and whatever they captured. The bones keep their last pose.
void Animator::OnDestroy() {
    OnAnimatorIK.Clear();
    OnAnimationEvent.Clear();
}

// ---- IK ----

void Animator::SetIKChain(AvatarIKGoal goal, std::string upper, std::string middle,
                          std::string end) {
    Unbind();  // rebinds with the chain's bones on the next step
    IKGoal& g = ik_[Index(goal)];
    g.upper = std::move(upper);
    g.middle = std::move(middle);
    g.end = std::move(end);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z))
        ik_[Index(goal)].position = position;
}

void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    // Stored at unit length, as the slerp in SolveGoal expects. A near-zero or non-finite
    // quaternion has no direction to keep, so the previous goal stays.
    const float len = glm::length(rotation);
    if (std::isfinite(len) && len > kEpsilon) ik_[Index(goal)].rotation = rotation / len;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float w) {
    // Unlike a bad position, a non-finite weight switches the goal off. It is tested first because
    // clamp would let NaN through.
    ik_[Index(goal)].positionWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float w) {
    ik_[Index(goal)].rotationWeight = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
}

void Animator::SolveIK() {
    // Goals are solved in array order, each on the bones as the previous goals left them.
    for (IKGoal& g : ik_) {
        if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
        if (g.endBone) {
            SolveGoal(g);
        } else if (!g.warnedNoChain) {
            g.warnedNoChain = true;
            Log::Warning(
                "Animator on '{}': IK goal {} has weight but no bone chain (SetIKChain); ignored",
                gameObject()->name(), static_cast<int>(&g - ik_.data()));
        }
    }
}

// Handles position first and rotation last, because bending and swinging the chain also turn the
// end bone.
void Animator::SolveGoal(const IKGoal& g) {
    Transform* end = g.endBone.Get();
    Transform* upper = g.upperBone.Get();
    Transform* middle = g.middleBone.Get();
    if (!end) return;
    if (g.positionWeight > 0.0f) {
        // The weight moves the target instead of blending finished poses: with the end at 0, the
        // goal at 10 and a weight of 0.25, the chain reaches for 2.5.
        const glm::vec3 target = glm::mix(end->position(), g.position, g.positionWeight);
        if (upper && middle) {
            const glm::vec3 a = upper->position(), b = middle->position(), c = end->position();
            const float lab = glm::length(b - a), lbc = glm::length(c - b);
            if (lab > kEpsilon && lbc > kEpsilon) {
                // Bend the middle joint until the chain spans the distance to the target.
                const float reach = std::clamp(
                    glm::length(target - a), std::abs(lab - lbc) + kEpsilon, (lab + lbc) * 0.9999f);
                // Law of cosines for the angle at the middle joint. With both bones 1 long and a
                // reach of 1.414 the cosine is 0, a right angle. The reach is held just short of
                // full extension, so a target too far away gives an almost straight chain pointing
                // at it.
                const float cosWanted = std::clamp(
                    (lab * lab + lbc * lbc - reach * reach) / (2.0f * lab * lbc), -1.0f, 1.0f);
                // Both vectors point away from the joint, so a straight chain gives -1. The clamp
                // absorbs rounding that would make acos return NaN.
                const float cosNow =
                    std::clamp(glm::dot((a - b) / lab, (c - b) / lbc), -1.0f, 1.0f);
                const float delta = std::acos(cosNow) - std::acos(cosWanted);
                // Turning about the normal of the current bend keeps its plane. A straight chain
                // has no such normal, so the plane through the target is used, and if the target
                // lies on the same line, the upper bone's right axis.
                glm::vec3 axis = SafeNormalize(glm::cross(b - a, c - b));
                if (axis == glm::vec3(0.0f)) axis = SafeNormalize(glm::cross(b - a, target - a));
                if (axis == glm::vec3(0.0f)) axis = upper->right();
                // Which way round the axis opens the joint depends on the bend's handedness;
                // take the turn that gives the wanted span.
                const glm::quat plus = glm::angleAxis(delta, axis),
                                minus = glm::angleAxis(-delta, axis);
                // Each candidate turn is tried on the end position alone, and the one whose span
                // is closer to reach is applied.
                const float errPlus = std::abs(glm::length(b + plus * (c - b) - a) - reach);
                const float errMinus = std::abs(glm::length(b + minus * (c - b) - a) - reach);
                middle->SetRotation((errPlus <= errMinus ? plus : minus) * middle->rotation());
            }
        }
        if (upper) {
            // Swing the whole chain so the end lies on the line to the target.
            const glm::vec3 a = upper->position();
            // The end position is read again because the bend above has moved it.
            const glm::vec3 from = SafeNormalize(end->position() - a),
                            to = SafeNormalize(target - a);
            // If the end or the target sits on the upper joint there is no direction to turn from
            // or to, so the chain is left as it is.
            if (from != glm::vec3(0.0f) && to != glm::vec3(0.0f))
                upper->SetRotation(glm::rotation(from, to) * upper->rotation());
        } else {
            end->SetPosition(target);
        }
    }
    if (g.rotationWeight > 0.0f) {
        // The end bone's world rotation and its parent's, built from local rotations the way a
        // transform builds them: the same values as asking the bones, without rebuilding the
        // world matrices of the chain that the swing above just invalidated.
        const Transform* parent = end->parent();
        const glm::quat parentRotation =
            parent ? ChainRotation(*parent, upper, middle) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        const glm::quat endRotation =
            parent ? parentRotation * end->localRotation() : end->localRotation();
        const glm::quat wanted = glm::slerp(endRotation, g.rotation, g.rotationWeight);
        // World rotation is parent times local, so the parent's inverse in front of the wanted
        // rotation gives the local one. Without a parent the two are the same.
        end->SetLocalRotation(parent ? glm::inverse(parentRotation) * wanted : wanted);
    }
}

}  // namespace engine
