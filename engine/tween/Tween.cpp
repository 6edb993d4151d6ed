/*
 * Implements the tween handle, which holds only a key and looks the record up again on each call.
 * When the key no longer resolves, queries return neutral values and settings and controls do
 * nothing, so a handle may outlive its tween. Settings write straight into the record, but some
 * are refused once the tween has started or sits inside a sequence. Controls first pass the
 * manager's CheckRoot, then change the record or hand over to the manager. Callbacks can end the
 * tween, so the code checks that it is still alive before using it after such a step.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenValues.h"

#include <cmath>
#include <limits>

namespace engine {

using detail::kNoTween;
using detail::TweenKind;
using detail::TweenRecord;
using detail::TweenValues;

namespace {

// Only kinds with a plain start and end value can be turned round. Jumps, punches, shakes, spirals
// and AxisAdd rotations fall to the default, and so does a new kind until it is listed here.
bool SupportsFrom(TweenValueKind kind) {
    switch (kind) {
        case TweenValueKind::Float:
        case TweenValueKind::Vec2:
        case TweenValueKind::Vec3:
        case TweenValueKind::Vec4:
        case TweenValueKind::Quat:
        case TweenValueKind::Int:
        case TweenValueKind::Euler:
            return true;
        default:
            return false;
    }
}

// Both a test and the warning, so callers just return on true. Either flag is enough to make it
// too late.
bool TooLate(const TweenRecord& r, const char* what) {
    if (!r.started && !r.startFired) return false;
    Log::Warning("Tween {}: {} after the tween started has no effect", TweenValues::Describe(r),
                 what);
    return true;
}

// Refuses settings on a tween that has a parent, and logs why. Callers test it after the null
// check because it needs a real record.
bool NestedRefuses(const TweenRecord& r, const char* what) {
    if (r.parent == kNoTween) return false;
    Log::Warning("Tween {}: {} on a tween inside a sequence is ignored (set it before adding)",
                 TweenValues::Describe(r), what);
    return true;
}

}  // namespace

// A non-null result implies that the manager was found, so callers need to check only the record
// before using m. The out parameter is written even when the lookup fails.
TweenRecord* TweenHandle::Find(TweenManager** manager) const {
    TweenManager* m = TweenManager::FromKey(key_);
    if (manager) *manager = m;
    return m ? m->Resolve(key_) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool TweenHandle::IsActive() const {
    return Find() != nullptr;
}

// The answer comes from the root's flags alone: a nested tween that has itself finished still
// reports true while its outermost sequence runs. IsComplete, in contrast, looks at the tween's
// own record.
bool TweenHandle::IsPlaying() const {
    TweenManager* m = nullptr;
    const TweenRecord* r = Find(&m);
    // A nested tween plays when its outermost sequence does.
    while (r && r->parent != kNoTween) r = &m->At(r->parent);
    return r && r->playing && !r->complete;
}

bool TweenHandle::IsComplete() const {
    const TweenRecord* r = Find();
    return r && r->complete;
}

bool TweenHandle::IsNested() const {
    const TweenRecord* r = Find();
    return r && r->parent != kNoTween;
}

// position runs on across loops. With a duration of 2 and a position of 5, this gives 5 with loops
// and 1 without.
float TweenHandle::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Find();
    if (!r) return 0.0f;
    if (includeLoops || r->duration <= 0.0f) return static_cast<float>(r->position);
    // Needed because the remainder is 0 at an exact multiple: a tween finished at position 6 with
    // duration 2 would otherwise report 0 instead of 2.
    if (r->complete) return r->duration;
    return static_cast<float>(std::fmod(r->position, static_cast<double>(r->duration)));
}

// A speed-based tween reports 0 until it has started. Negative loops mean endless, so the total is
// infinity.
float TweenHandle::Duration(bool includeLoops) const {
    const TweenRecord* r = Find();
    if (!r || (r->speedBased && !r->started)) return 0.0f;
    if (!includeLoops) return r->duration;
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    return r->duration * static_cast<float>(r->loops);
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
    const TweenRecord* r = Find();
    if (!r) return 0.0f;
    // Endless tweens are measured within the current loop, since dividing by infinity would always
    // give 0. With duration 2 and position 5 the result is 1 / 2 = 0.5.
    const float duration = Duration(includeLoops && r->loops >= 0);
    // Written as a negation so that NaN is caught along with zero and negative durations, before
    // the division.
    if (!(duration > 0.0f)) return r->complete ? 1.0f : 0.0f;
    return std::min(1.0f, Elapsed(includeLoops && r->loops >= 0) / duration);
}

int TweenHandle::CompletedLoops() const {
    const TweenRecord* r = Find();
    if (!r) return 0;
    // The max covers endless tweens, whose loops value of -1 would otherwise be returned as the
    // count.
    if (r->complete) return std::max(1, r->loops);
    if (r->duration <= 0.0f) return 0;
    return static_cast<int>(std::floor(r->position / r->duration));
}

int TweenHandle::Loops() const {
    const TweenRecord* r = Find();
    return r ? r->loops : 0;
}

float TweenHandle::Delay() const {
    const TweenRecord* r = Find();
    return r ? r->delay : 0.0f;
}

TweenId TweenHandle::Id() const {
    const TweenRecord* r = Find();
    return r ? r->id : TweenId();
}

// ---------------------------------------------------------------------------------------------
// Settings

void TweenHandle::DoSetEase(Ease ease, float overshootOrAmplitude, float period) {
    TweenRecord* r = Find();
    if (!r) return;
    r->ease = ease;
    r->overshoot = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : Easing::kDefault;
    r->period = std::isfinite(period) ? period : Easing::kDefault;
    r->customEase = nullptr;
    r->hasCustomEase = false;
}

void TweenHandle::DoSetEase(EaseFunction curve) {
    TweenRecord* r = Find();
    if (!r) return;
    // An empty std::function throws when called, so it is refused here and the present ease stays.
    if (!curve) {
        Log::Warning("Tween {}: SetEase got an empty curve; keeping {}", TweenValues::Describe(*r),
                     Easing::Name(r->ease));
        return;
    }
    r->customEase = std::move(curve);
    r->hasCustomEase = true;
}

void TweenHandle::DoSetDelay(float seconds) {
    TweenRecord* r = Find();
    if (!r || NestedRefuses(*r, "SetDelay")) return;
    // A bad delay becomes 0 rather than being ignored, so it also replaces a delay set earlier.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        Log::Error("Tween {}: delay {} is not a non-negative number; using 0",
                   TweenValues::Describe(*r), seconds);
        seconds = 0.0f;
    }
    if (r->delayDone) {
        Log::Warning("Tween {}: SetDelay after the delay was over has no effect",
                     TweenValues::Describe(*r));
        return;
    }
    r->delay = seconds;
}

void TweenHandle::DoSetLoops(int loops, const LoopType* type) {
    TweenRecord* r = Find();
    if (!r || NestedRefuses(*r, "SetLoops")) return;
    // Any negative count becomes -1 for endless and 0 becomes 1, so the stored value is never 0:
    // -5 gives -1, 0 gives 1, 3 gives 3.
    r->loops = loops < 0 ? -1 : std::max(1, loops);
    // A null type means the caller gave none, and the current loop type stays.
    if (type) r->loopType = *type;
}

void TweenHandle::DoSetSpeedBased(bool speedBased) {
    TweenRecord* r = Find();
    if (!r || NestedRefuses(*r, "SetSpeedBased") || TooLate(*r, "SetSpeedBased")) return;
    if (r->kind != TweenKind::Tweener) {
        Log::Warning("Tween {}: only tweens of a value can be speed-based; ignored",
                     TweenValues::Describe(*r));
        return;
    }
    r->speedBased = speedBased;
}

void TweenHandle::DoSetUpdate(bool ignoreTimeScale) {
    if (TweenRecord* r = Find()) r->unscaled = ignoreTimeScale;
}

void TweenHandle::DoSetId(const TweenId& id) {
    if (TweenRecord* r = Find()) r->id = id;
}

// An untyped pointer reveals no owner, so the old one is cleared; otherwise the tween would still
// carry the owner of its former target.
void TweenHandle::DoSetTarget(const void* target) {
    TweenRecord* r = Find();
    if (!r) return;
    r->target = target;
    r->targetOwner = nullptr;
}

void TweenHandle::DoSetTarget(const Object* target) {
    TweenRecord* r = Find();
    if (!r) return;
    r->target = target;
    r->targetOwner = nullptr;
    // dynamic_cast gives null for a null target or one that is not a component, and the owner then
    // stays cleared.
    if (const auto* c = dynamic_cast<const Component*>(target)) r->targetOwner = c->gameObject();
}

void TweenHandle::DoSetLink(GameObject* object, LinkBehaviour behaviour) {
    TweenRecord* r = Find();
    if (!r) return;
    if (!object) {
        Log::Error("Tween {}: SetLink got no object; the tween stays unlinked",
                   TweenValues::Describe(*r));
        return;
    }
    // A link to an object already being destroyed resolves to null, and kills the tween at the
    // next update: the same end as linking just before the destruction.
    r->link = Ref<GameObject>(object);
    r->linked = true;
    r->linkBehaviour = behaviour;
    // Starts from the assumption that the object is active, whatever its state is now.
    r->linkLastActive = true;
}

void TweenHandle::DoSetAutoKill(bool autoKill) {
    TweenRecord* r = Find();
    if (!r || r->parent != kNoTween) return;  // nested tweens live as long as their sequence
    r->autoKill = autoKill;
}

void TweenHandle::DoSetRelative(bool relative) {
    TweenRecord* r = Find();
    if (!r || TooLate(*r, "SetRelative")) return;
    // From fixes the start value and may already have used the relative flag to place the end, so
    // SetRelative has to come before From.
    if (r->startFixed) {
        Log::Warning("Tween {}: SetRelative after From has no effect", TweenValues::Describe(*r));
        return;
    }
    r->relative = relative;
}

// Swaps the ends: the end value given at creation becomes the start, and the present value becomes
// the end. DOMoveX to 5 from x = 2 then runs from 5 to 2, or from 7 to 2 when isRelative is set.
void TweenHandle::DoFrom(bool isRelative) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || TooLate(*r, "From")) return;
    if (!SupportsFrom(r->value) || r->startFixed || r->inert) {
        if (!SupportsFrom(r->value) || r->startFixed)
            Log::Warning("Tween {}: From is not available here; ignored",
                         TweenValues::Describe(*r));
        return;
    }
    TweenManager::Busy busy(*m);
    glm::vec4 current;
    if (!TweenValues::Read(*r, current)) {
        Log::Warning("Tween {}: From could not read the current value; ignored",
                     TweenValues::Describe(*r));
        return;
    }
    // Starting from the current value keeps axes outside the mask where they are, as the loop
    // below overwrites only masked components.
    glm::vec4 from = current;
    if (r->value == TweenValueKind::Quat) {
        const glm::quat c(current.w, current.x, current.y, current.z);
        const glm::quat e(r->end.w, r->end.x, r->end.y, r->end.z);
        // With the end on the right, the offset turns about the object's own current axes; the
        // reverse order would turn about the outer axes.
        const glm::quat f = isRelative ? c * e : e;
        from = {f.x, f.y, f.z, f.w};
    } else {
        for (int i = 0; i < TweenValues::Size(r->value); ++i)
            if (r->axisMask & (1u << i)) from[i] = isRelative ? current[i] + r->end[i] : r->end[i];
    }
    r->start = from;
    r->end = current;
    // The new end is an absolute value that was just read, so it must not be added to the start
    // again.
    r->relative = false;
    r->startFixed = true;
    TweenValues::Apply(*r, 0, 0.0f);  // change is zero until startup: writes the start value
}

// Starts from a given value and keeps the end. All checks come before the first write to the
// record, so a refused call leaves the tween as it was.
void TweenHandle::DoFrom(const glm::vec4& value, int size, bool setImmediately, bool isRelative) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || TooLate(*r, "From")) return;
    if (!SupportsFrom(r->value) || r->startFixed) {
        Log::Warning("Tween {}: From is not available here; ignored", TweenValues::Describe(*r));
        return;
    }
    const int expected = TweenValues::Size(r->value);
    if (size != expected) {
        Log::Error("Tween {}: From got a value of {} components where {} are animated; ignored",
                   TweenValues::Describe(*r), size, expected);
        return;
    }
    for (int i = 0; i < size; ++i) {
        if (!std::isfinite(value[i])) {
            Log::Error("Tween {}: From got a non-finite value; ignored", TweenValues::Describe(*r));
            return;
        }
    }
    TweenManager::Busy busy(*m);
    glm::vec4 current(0.0f);
    const bool readable = TweenValues::Read(*r, current);
    // An unreadable value matters only if it is needed: as the base of a relative start, or to
    // fill components outside the mask.
    if (!readable && (isRelative || r->axisMask != 0xF)) {
        Log::Warning("Tween {}: From could not read the current value; ignored",
                     TweenValues::Describe(*r));
        return;
    }
    glm::vec4 from = value;
    if (r->value == TweenValueKind::Quat) {
        if (isRelative) {
            const glm::quat c(current.w, current.x, current.y, current.z);
            const glm::quat v(value.w, value.x, value.y, value.z);
            const glm::quat f = c * v;
            from = {f.x, f.y, f.z, f.w};
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            if (i < size && (r->axisMask & (1u << i))) {
                if (isRelative) from[i] += current[i];
            } else {
                // Components that are not animated take the current value, so the caller's numbers
                // there have no effect.
                from[i] = current[i];
            }
        }
        // A relative end counts from the new start, so it is resolved now. With From(2) and a
        // relative end of 5, the end becomes 7 and the flag is cleared to avoid adding the start
        // twice.
        if (r->relative) {
            for (int i = 0; i < size; ++i)
                if (r->axisMask & (1u << i)) r->end[i] += from[i];
            r->relative = false;
        }
    }
    r->start = from;
    r->startFixed = true;
    if (setImmediately && readable) TweenValues::Apply(*r, 0, 0.0f);
}

void TweenHandle::DoSetCallback(detail::TweenCallback slot, std::function<void()> callback) {
    TweenRecord* r = Find();
    if (!r) return;
    // One bit per slot, so slot 3 uses bit value 8. The mask and the function array must change
    // together, and an empty callback clears its bit.
    const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(slot));
    if (callback) {
        r->callbackMask |= bit;
    } else {
        r->callbackMask &= static_cast<std::uint16_t>(~bit);
    }
    r->callbacks[static_cast<std::size_t>(slot)] = std::move(callback);
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenHandle::DoPlay() {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Play") || r->playing || r->complete) return;
    TweenManager::Busy busy(*m);
    r->playing = true;
    // The Play callback is sent only if the start has already been announced, so Play on a tween
    // that has not begun is silent here. It comes last because r may be stale once user code has
    // run.
    if (r->startFired) m->Invoke(key_.index, key_.generation, detail::TweenCallback::Play);
}

void TweenHandle::DoPause() {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Pause") || !r->playing) return;
    TweenManager::Busy busy(*m);
    r->playing = false;
    // Unlike Play, this fires even if the tween has not started yet. The flag is cleared first, so
    // the callback already sees a paused tween.
    m->Invoke(key_.index, key_.generation, detail::TweenCallback::Pause);
}

void TweenHandle::DoTogglePause() {
    const TweenRecord* r = Find();
    if (!r) return;
    if (r->playing) {
        DoPause();
    } else {
        DoPlay();
    }
}

void TweenHandle::DoRestart(bool includeDelay) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Restart")) return;
    m->RestartNow(key_.index, includeDelay, true);
}

void TweenHandle::DoRewind(bool includeDelay) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Rewind")) return;
    TweenManager::Busy busy(*m);
    m->RestartNow(key_.index, includeDelay, false);
    // The restart may end the tween. Comparing the generation as well as the index keeps the
    // callback from going to another tween in the same slot.
    if (m->Alive(key_.index, key_.generation))
        m->Invoke(key_.index, key_.generation, detail::TweenCallback::Rewind);
}

void TweenHandle::DoComplete(bool withCallbacks) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Complete")) return;
    m->CompleteNow(key_.index, withCallbacks);
}

void TweenHandle::DoGoto(float seconds, bool andPlay) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Goto")) return;
    if (!std::isfinite(seconds)) {
        Log::Error("Tween {}: Goto({}) is not a finite time; ignored", TweenValues::Describe(*r),
                   seconds);
        return;
    }
    TweenManager::Busy busy(*m);
    // Start values must exist before a jump in time; a tween that cannot start up is killed rather
    // than left half set.
    if (!m->Startup(key_.index)) {
        m->KillNow(key_.index);
        return;
    }
    // Marks the delay as fully spent, so a jump made during the delay takes effect at once.
    r->delayDone = true;
    r->elapsedDelay = r->delay;
    const double target = std::max(0.0, static_cast<double>(seconds));
    // Moving back counts only if a value has been applied before. From position 3, Goto(1) is
    // backward and Goto(5) is not; negative times were already raised to 0.
    const bool backward = r->applied && target < r->position;
    m->Goto(key_.index, target, TweenManager::kQuietCompleteMode, backward);
    if (!m->Alive(key_.index, key_.generation)) return;
    // A jump that reaches the end leaves the tween stopped even when andPlay is true.
    r->playing = andPlay && !r->complete;
}

void TweenHandle::DoKill(bool complete) {
    TweenManager* m = nullptr;
    TweenRecord* r = Find(&m);
    if (!r || !m->CheckRoot(*r, "Kill")) return;
    TweenManager::Busy busy(*m);
    // Completing has to come before the kill, while the tween still exists; false asks for no
    // callbacks from that step.
    if (complete) m->CompleteNow(key_.index, false);
    m->KillNow(key_.index);
}

}  // namespace engine
