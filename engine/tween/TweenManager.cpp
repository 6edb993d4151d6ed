/*
 * Keeps tweens, sequences and delayed calls in pooled records and moves them on once per frame.
 * AfterUpdate walks the top-level list and hands playing records to Advance, which spends the
 * delay, captures start values through Startup and calls Goto; for a sequence, Goto drives the
 * children with forward and backward passes over its timeline. A callback can kill or create
 * tweens in the middle of this, so code that carries on afterwards holds an index plus generation
 * and asks Alive again. Killed slots wait in pendingFree_ until busy_ is zero, so a slot is not
 * reused under a running loop.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/TweenRecord.h"
#include "engine/tween/TweenValues.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace engine {

using detail::kNoTween;
using detail::SequenceEntry;
using detail::TweenCallback;
using detail::TweenKind;
using detail::TweenRecord;
using detail::TweenValues;

namespace {

// Handles carry the manager's serial, not its address, so a handle that outlives its world
// resolves to nothing instead of to freed memory.
struct Registry {
    // One entry per living manager, added by the constructor and removed by the destructor.
    // FromKey searches it from the front, which suits a handful of worlds.
    std::vector<std::pair<std::uint32_t, TweenManager*>> live;
    std::uint32_t nextSerial = 1;
};

Registry& Managers() {
    // A function-local static is built on first use, so a manager made during static
    // initialisation still finds the registry ready.
    static Registry registry;
    return registry;
}

// A frame that spans more loops than this (a tiny looping sequence after a long hitch) skips
// the loops in between instead of replaying each.
constexpr int kMaxLoopsPerStep = 64;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Zero is skipped because TweenHandle::IsValid reads generation 0 as a handle that was given no
// tween. 4294967295 is therefore followed by 1.
std::uint32_t NextGeneration(std::uint32_t g) {
    return g + 1 == 0 ? 1 : g + 1;
}

// Looks at the first size components, so leftovers in the ones a value kind does not use cannot
// reject a tween. One NaN or infinity among those it does use is enough for false.
bool FiniteVec(const glm::vec4& v, int size) {
    for (int i = 0; i < size; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Clears a record for reuse, keeping its generation and the capacity of its vectors so that a
// warmed-up pool makes new tweens without allocating.
void Recycle(TweenRecord& r) {
    // KillNow has already advanced the generation; carrying it over is what keeps old handles from
    // matching the slot's next tween. The vectors are moved out first because assigning a fresh
    // record would otherwise drop their buffers.
    const std::uint32_t generation = r.generation;
    std::vector<glm::vec3> waypoints = std::move(r.waypoints);
    std::vector<float> seconds = std::move(r.segmentSeconds);
    std::vector<SequenceEntry> entries = std::move(r.entries);
    waypoints.clear();
    seconds.clear();
    entries.clear();
    r = TweenRecord{};
    r.generation = generation;
    r.waypoints = std::move(waypoints);
    r.segmentSeconds = std::move(seconds);
    r.entries = std::move(entries);
}

}  // namespace

TweenManager::TweenManager() {
    Registry& reg = Managers();
    serial_ = reg.nextSerial++;
    // Serial 0 stands for "no manager" in a TweenKey, so a wrapped counter starts again at 1.
    if (reg.nextSerial == 0) reg.nextSerial = 1;
    reg.live.emplace_back(serial_, this);
    SetTweensCapacity(kDefaultTweenCapacity, kDefaultSequenceCapacity);
}

TweenManager::~TweenManager() {
    // The world is going away: tweens die without callbacks, since what they would touch may
    // already be gone.
    auto& live = Managers().live;
    live.erase(std::remove_if(live.begin(), live.end(),
                              [this](const auto& p) { return p.second == this; }),
               live.end());
}

TweenManager* TweenManager::Current() {
    return World::Service<TweenManager>();
}

TweenManager* TweenManager::FromKey(const detail::TweenKey& key) {
    if (key.manager == 0) return nullptr;
    // Compares numbers and does not touch the manager, so a key from a destroyed world simply
    // finds no entry and gives nullptr.
    for (const auto& [serial, manager] : Managers().live)
        if (serial == key.manager) return manager;
    return nullptr;
}

TweenRecord& TweenManager::At(std::uint32_t index) const {
    // The high bits of the index choose the chunk and the low bits the record in it, which holds
    // only while kChunkSize equals 1 << kChunkShift. The index is not checked here: callers pass
    // one below slotCount_.
    return chunks_[index >> kChunkShift][index & (kChunkSize - 1)];
}

detail::TweenKey TweenManager::KeyOf(std::uint32_t index) const {
    return {serial_, index, At(index).generation};
}

bool TweenManager::Alive(std::uint32_t index, std::uint32_t generation) const {
    const TweenRecord& r = At(index);
    // Both tests are needed: alive alone would also accept a newer tween that has taken over the
    // slot.
    return r.alive && r.generation == generation;
}

TweenRecord* TweenManager::Resolve(const detail::TweenKey& key) {
    // The serial and range tests come before At, since a key from another manager may carry an
    // index this pool does not have.
    if (key.manager != serial_ || key.index >= slotCount_) return nullptr;
    TweenRecord& r = At(key.index);
    return r.alive && r.generation == key.generation ? &r : nullptr;
}

const TweenRecord* TweenManager::Resolve(const detail::TweenKey& key) const {
    return const_cast<TweenManager*>(this)->Resolve(key);
}

// ---------------------------------------------------------------------------------------------
// Pool

void TweenManager::Grow() {
    // Each chunk is its own array, so growing moves the chunk pointers but not the records. That
    // is why a TweenRecord reference can be held across a callback that creates more tweens.
    chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
    const std::uint32_t first = slotCount_;
    slotCount_ += kChunkSize;
    // Room for every slot is reserved here, so that handing slots back later does not allocate.
    free_.reserve(slotCount_);
    // Pushed from the highest index down, because Allocate takes from the back: the lowest new
    // slot is used first.
    for (std::uint32_t i = slotCount_; i-- > first;) free_.push_back(i);
}

void TweenManager::SetTweensCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        Log::Error("TweenManager: capacity {} tweens / {} sequences is negative; using 0 for it",
                   tweens, sequences);
    }
    tweenCapacity_ = std::max(0, tweens);
    sequenceCapacity_ = std::max(0, sequences);
    // The pool is shared, so the two capacities are added up. With enough slots already present
    // nothing grows, and a smaller request does not shrink the pool either.
    const auto wanted = static_cast<std::uint32_t>(tweenCapacity_ + sequenceCapacity_);
    while (slotCount_ < wanted) Grow();
    roots_.reserve(wanted);
    pendingFree_.reserve(wanted);
}

void TweenManager::NoteCapacity(bool sequence) {
    int& capacity = sequence ? sequenceCapacity_ : tweenCapacity_;
    const int live = sequence ? liveSequences_ : liveTweens_;
    // The capacities are bookkeeping for the warning, not a limit: slots are shared, and Allocate
    // grows the pool when no free one is left.
    if (live <= capacity) return;
    bool& warned = sequence ? warnedSequences_ : warnedTweens_;
    if (!warned) {
        warned = true;
        Log::Warning(
            "TweenManager: more than {} {} alive at once; the pool grows (raise SetTweensCapacity "
            "to avoid growing during play)",
            capacity, sequence ? "sequences" : "tweens");
    }
    // Doubling keeps this branch rare. With a capacity of 100 the 101st live tween raises it to
    // 200; starting from 0, where doubling gives nothing, the live count takes over and the first
    // tween sets it to 1.
    capacity = std::max(capacity * 2, live);
}

std::uint32_t TweenManager::Allocate(bool sequence) {
    // Only flushed slots are in free_. Those killed during a running update still sit in
    // pendingFree_, so a burst of kills and creations within one frame can grow the pool.
    if (free_.empty()) Grow();
    const std::uint32_t index = free_.back();
    free_.pop_back();
    TweenRecord& r = At(index);
    r.alive = true;
    // A new tween counts as playing from the start; it first moves when a later AfterUpdate
    // reaches it, which leaves time to chain settings on the handle.
    r.playing = true;
    r.ease = sequence ? Ease::Linear : settings_.defaultEase;
    r.autoKill = settings_.defaultAutoKill;
    r.unscaled = settings_.defaultIgnoreTimeScale;
    r.loopType = settings_.defaultLoopType;
    if (sequence) {
        r.kind = TweenKind::Sequence;
        ++liveSequences_;
    } else {
        ++liveTweens_;
    }
    NoteCapacity(sequence);
    // Every new record enters the top-level list. If AddToSequence later adopts it, the entry
    // stays behind as a dead root and is skipped because parent is set.
    roots_.push_back({index, r.generation});
    return index;
}

void TweenManager::Flush() {
    // Loops further up the stack still use these indices and walk roots_ by position, so recycling
    // and compacting wait for the outermost one to end.
    if (busy_ > 0) return;
    for (std::uint32_t index : pendingFree_) {
        Recycle(At(index));
        free_.push_back(index);
    }
    pendingFree_.clear();
    // Compacting costs a walk over the whole list, so outside the frame update it waits until more
    // than 64 entries are dead and they outnumber the live ones. With 100 dead of 300 nothing
    // happens; with 160 dead it does.
    if (deadRoots_ > 64 && deadRoots_ * 2 > roots_.size()) CompactRoots();
}

void TweenManager::CompactRoots() {
    std::size_t out = 0;
    for (const Root& root : roots_) {
        const TweenRecord& r = At(root.index);
        // Keeps the order of the surviving roots, and with it the order in which they update. The
        // generation test drops an entry whose slot was reused, since the newer tween has an entry
        // of its own.
        if (r.alive && r.generation == root.generation && r.parent == kNoTween)
            roots_[out++] = root;
    }
    roots_.resize(out);
    deadRoots_ = 0;
}

// ---------------------------------------------------------------------------------------------
// Making tweens

Tween TweenManager::Create(TweenDef def) {
    float duration = def.duration;
    if (!std::isfinite(duration) || duration < 0.0f) {
        Log::Error("Tween {}: duration {} is not a non-negative number; it completes at once",
                   def.what, duration);
        // A bad duration does not refuse the tween: with zero length it still returns a usable
        // handle, reaches its end on its first step and runs its callbacks.
        duration = 0.0f;
    }
    const std::uint32_t index = Allocate(false);
    TweenRecord& r = At(index);
    r.value = def.kind;
    r.object = def.object;
    r.read = def.read;
    r.write = def.write;
    r.accessor = std::move(def.accessor);
    // Taken before the guard is moved out on the next line. The flag records that a guard was
    // given at all, which tells a tween without one from a tween whose guarded object has since
    // died.
    r.guarded = static_cast<bool>(def.guard);
    r.guard = std::move(def.guard);
    r.target = def.target;
    r.targetOwner = def.targetOwner;
    r.end = def.endValue;
    r.duration = duration;
    r.axisMask = def.axisMask;
    r.snapping = def.snapping;
    r.rotateMode = def.rotateMode;
    r.what = def.what;

    const int size = TweenValues::Size(def.kind);
    if (def.kind != TweenValueKind::None && !r.read && !r.accessor) {
        Log::Error("Tween {}: nothing to read or write; it will do nothing", def.what);
        // An inert tween stays in the pool with its timing and callbacks, so a chain of settings
        // or a sequence built on the handle keeps working.
        r.inert = true;
    }
    if (!FiniteVec(r.end, size)) {
        Log::Error("Tween {}: the end value is not finite; the tween will not move its target",
                   TweenValues::Describe(r));
        r.inert = true;
    }

    switch (def.kind) {
        case TweenValueKind::Punch:
            if (!FiniteVec(glm::vec4(def.punch, 0.0f), 3)) {
                Log::Error("Tween {}: the punch is not finite; it will not move its target",
                           TweenValues::Describe(r));
                r.inert = true;
                // Leaves before BuildPunch, so no waypoints are computed from NaN or infinity.
                break;
            }
            TweenValues::BuildPunch(r, def.punch, duration, def.vibrato, def.elasticity);
            break;
        case TweenValueKind::Shake: {
            if (!FiniteVec(glm::vec4(def.strength, 0.0f), 3) || !std::isfinite(def.randomness)) {
                Log::Error(
                    "Tween {}: the shake strength is not finite; it will not move its target",
                    TweenValues::Describe(r));
                r.inert = true;
                break;
            }
            // A manager with its own random source draws shakes from it; otherwise they share the
            // global one and depend on what else draws from that.
            Random& rng = random_ ? *random_ : Random::Global();
            TweenValues::BuildShake(r, duration, def.strength, def.vectorStrength, def.vibrato,
                                    std::clamp(def.randomness, 0.0f, 180.0f), def.fadeOut, rng);
            break;
        }
        case TweenValueKind::Jump:
            // p0, n0 and the other short fields are shared by the value kinds, so their meaning
            // depends on r.value. Here p0 holds the hop height and n0 the hop count, which is at
            // least 1.
            r.p0 = std::isfinite(def.jumpPower) ? def.jumpPower : 0.0f;
            r.n0 = std::max(1, def.numJumps);
            break;
        case TweenValueKind::Spiral: {
            const bool usable =
                FiniteVec(glm::vec4(def.axis, 0.0f), 3) && glm::length(def.axis) > 1e-6f;
            // The length is tested first because normalising a zero vector divides by zero. A
            // zero, tiny or non-finite axis becomes +Z.
            r.axis = usable ? glm::normalize(def.axis) : glm::vec3(0.0f, 0.0f, 1.0f);
            // A speed of practically zero is replaced by 1 rather than kept, unlike frequency and
            // depth, where zero is accepted as given.
            r.p0 = std::isfinite(def.speed) && std::abs(def.speed) > 1e-6f ? def.speed : 1.0f;
            r.p1 = std::isfinite(def.frequency) ? def.frequency : 0.0f;
            r.p2 = std::isfinite(def.depth) ? def.depth : 0.0f;
            r.spiralMode = def.spiralMode;
            break;
        }
        default:
            break;
    }
    return Tween(KeyOf(index));
}

Sequence TweenManager::CreateSequence() {
    const std::uint32_t index = Allocate(true);
    return Sequence(KeyOf(index));
}

Tween TweenManager::DelayedCall(float seconds, std::function<void()> callback,
                                bool ignoreTimeScale) {
    if (!callback) {
        Log::Error("DelayedCall: no callback given; nothing scheduled");
        return Tween();
    }
    if (!std::isfinite(seconds)) {
        Log::Error("DelayedCall: delay {} is not finite; it fires at the next update", seconds);
        seconds = 0.0f;
    }
    const std::uint32_t index = Allocate(false);
    TweenRecord& r = At(index);
    r.kind = TweenKind::DelayedCall;
    r.value = TweenValueKind::None;
    // The wait is stored as the duration of a tween without a value, not as its start delay, so
    // the callback fires when the tween completes. Negative waits become 0 and fire on the first
    // update with a positive time step.
    r.duration = std::max(0.0f, seconds);
    r.ease = Ease::Linear;
    r.unscaled = ignoreTimeScale;
    r.callbacks[static_cast<std::size_t>(TweenCallback::Delayed)] = std::move(callback);
    // Invoke looks at the mask before the slot, so a callback stored without its bit would not
    // run.
    r.callbackMask |= 1u << static_cast<unsigned>(TweenCallback::Delayed);
    r.what = "DelayedCall";
    return Tween(KeyOf(index));
}

// ---------------------------------------------------------------------------------------------
// The frame

void TweenManager::AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) {
    // The nested call is dropped as a whole: its delta is not added later, and the outer update
    // carries on with its own.
    if (updating_) return;  // a callback stepped the world from inside the update
    updating_ = true;
    {
        Busy busy(*this);
        const std::size_t count = roots_.size();  // tweens made from callbacks wait a frame
        for (std::size_t i = 0; i < count; ++i) {
            // Copied, not referenced: a callback that creates a tween pushes to roots_ and may
            // move the array.
            const Root root = roots_[i];
            TweenRecord& r = At(root.index);
            if (!r.alive || r.generation != root.generation || r.parent != kNoTween) continue;
            // The link comes before everything else, so a tween whose object has gone is killed
            // before it can write another value. LinkHolds settles the common case cheaply;
            // CheckLink is reached when that fails.
            if (r.linked && !LinkHolds(r) && !CheckLink(root.index)) continue;
            if (!r.playing) {
                // A playing tween checks its target as it writes; a paused one is checked here,
                // so that it does not outlive its target either.
                if (!TweenValues::TargetAlive(r) || (r.complete && r.autoKill)) KillNow(root.index);
                continue;
            }
            // Catches a tween that is complete while still marked as playing, so it is removed
            // instead of being advanced again.
            if (r.complete && r.autoKill) {
                KillNow(root.index);
                continue;
            }
            Advance(root.index, r.unscaled ? unscaledDeltaSeconds : deltaSeconds);
        }
        if (deadRoots_ > 0) CompactRoots();
    }
    updating_ = false;
}

bool TweenManager::LinkHolds(const TweenRecord& r) {
    // The usual link: killed with its object, indifferent to its activeness.
    if (r.linkBehaviour != LinkBehaviour::KillOnDestroy) return false;
    const GameObject* go = r.link.Get();
    // False does not mean that the link is broken, only that CheckLink has to decide, since that
    // is where the kill and the other behaviours are handled.
    return go && !go->isDiscarded();
}

bool TweenManager::CheckLink(std::uint32_t index) {
    TweenRecord& r = At(index);
    const std::uint32_t generation = r.generation;
    GameObject* go = r.link.Get();
    if (!go || go->isDiscarded()) {  // a discarded object is out of play, though not yet freed
        KillNow(index);
        return false;
    }
    if (r.linkBehaviour == LinkBehaviour::KillOnDestroy) return true;  // the usual link
    const bool active = go->activeInHierarchy();
    // Behaviours act on a change of activeness, not on the state itself. An object that stays
    // inactive for ten frames pauses its tween once, so a tween resumed by hand meanwhile is left
    // playing.
    if (active == r.linkLastActive) return true;
    r.linkLastActive = active;
    const detail::TweenKey key = KeyOf(index);
    TweenHandle handle(key);
    if (!active) {
        switch (r.linkBehaviour) {
            case LinkBehaviour::KillOnDisable:
                KillNow(index);
                return false;
            case LinkBehaviour::PauseOnDisable:
            case LinkBehaviour::PauseOnDisablePlayOnEnable:
            case LinkBehaviour::PauseOnDisableRestartOnEnable:
                handle.DoPause();
                break;
            case LinkBehaviour::CompleteOnDisable:
                CompleteNow(index, false);
                break;
            case LinkBehaviour::CompleteAndKillOnDisable:
                CompleteNow(index, false);
                // With auto-kill on, CompleteNow has already killed the tween, and its OnComplete
                // may have done so too. The generation check avoids a second kill.
                if (Alive(index, generation)) KillNow(index);
                return false;
            case LinkBehaviour::RewindOnDisable:
                handle.DoRewind(true);
                break;
            case LinkBehaviour::RewindAndKillOnDisable:
                handle.DoRewind(true);
                if (Alive(index, generation)) KillNow(index);
                return false;
            default:
                break;
        }
    } else {
        switch (r.linkBehaviour) {
            case LinkBehaviour::PauseOnDisablePlayOnEnable:
            case LinkBehaviour::PlayOnEnable:
                handle.DoPlay();
                break;
            case LinkBehaviour::PauseOnDisableRestartOnEnable:
            case LinkBehaviour::RestartOnEnable:
                // Restarts with the delay included and begins to play, whatever state the tween
                // was in.
                RestartNow(index, true, true);
                break;
            default:
                break;
        }
    }
    // OnPause, OnComplete and similar callbacks may have killed the tween, and the caller must
    // then leave the slot alone.
    return Alive(index, generation);
}

void TweenManager::Advance(std::uint32_t index, float delta) {
    TweenRecord& r = At(index);
    if (!r.playing) return;
    // Written as a negated comparison so that NaN is refused as well. With a zero delta not even
    // OnStart runs.
    if (!(delta > 0.0f) || !std::isfinite(delta)) return;  // frozen time moves nothing
    const std::uint32_t generation = r.generation;
    double step = delta;
    if (!r.delayDone) {
        r.elapsedDelay += delta;
        if (r.elapsedDelay < r.delay) return;
        // The part of the frame left after the delay is played at once, so delays do not round up
        // to whole frames. With a delay of 0.5 and 0.4 already waited, a frame of 0.2 leaves a
        // step of 0.1.
        step = static_cast<double>(r.elapsedDelay) - r.delay;
        r.elapsedDelay = r.delay;
        r.delayDone = true;
    }
    // Startup comes after the delay, so start values are read when motion begins and not when the
    // tween was made. It fails when they cannot be captured, and the tween then ends here.
    if (!r.started && !Startup(index)) {
        KillNow(index);
        return;
    }
    if (!r.startFired) {
        r.startFired = true;
        // OnStart and OnPlay run before the first value is written. Each may kill the tween, in
        // which case Invoke returns false and r must not be used any further.
        if (!Invoke(index, generation, TweenCallback::Start)) return;
        if (!Invoke(index, generation, TweenCallback::Play)) return;
        if (!r.playing) return;  // paused from its own OnStart
    }
    // The position is a double, so that adding many small frame steps over a long tween loses
    // little precision.
    Goto(index, r.position + step, kPlayMode, false);
    if (Alive(index, generation) && r.complete && r.autoKill) KillNow(index);
}

bool TweenManager::Startup(std::uint32_t index) {
    TweenRecord& r = At(index);
    if (r.started) return true;
    // A sequence has no value of its own to capture; its children are started one by one as
    // GotoChild reaches them.
    if (r.kind != TweenKind::Sequence && !TweenValues::Capture(r)) return false;
    r.started = true;
    r.locked = true;
    // The timeline is fixed from here on: note how far each prefix of it reaches, so that a
    // pass skips the entries that lie wholly before it.
    double reach = -kInfinity;
    // The entries are ordered by start, not by end, so the ends alone cannot be searched. The
    // running maximum can: ends of 5, 2 and 7 give reaches of 5, 5 and 7.
    for (SequenceEntry& e : r.entries) {
        reach = std::max(reach, e.end);
        e.reach = reach;
    }
    if (r.loops < 0 && r.duration <= 0.0f) {
        Log::Warning("Tween {}: endless loops of nothing (zero duration); it plays once",
                     TweenValues::Describe(r));
        // With zero length no amount of time would bring an endless tween to an end, so it is
        // turned into a single loop that can complete.
        r.loops = 1;
    }
    return true;
}

double TweenManager::FullDuration(const TweenRecord& r) const {
    // Infinity lets callers compare and clamp without a special case, since no finite position
    // reaches it.
    if (r.loops < 0) return kInfinity;
    return static_cast<double>(r.duration) * r.loops;
}

bool TweenManager::Invoke(std::uint32_t index, std::uint32_t generation, TweenCallback slot) {
    TweenRecord& r = At(index);
    const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(slot));
    if (!(r.callbackMask & bit)) return true;  // the common case: nothing to call
    std::function<void()>& held = r.callbacks[static_cast<std::size_t>(slot)];
    // The bit is set but the slot is empty, as when the callback is already running further up the
    // stack: it is not entered a second time.
    if (!held) return Alive(index, generation);
    // Run a moved-out copy: the callback may replace itself or kill its tween, and the function
    // being run must outlive both.
    std::function<void()> fn = std::move(held);
    held = nullptr;
    fn();
    if (!Alive(index, generation)) return false;
    // Put it back unless it was replaced or cleared while running.
    if (!held && (r.callbackMask & bit)) held = std::move(fn);
    return true;
}

bool TweenManager::InvokeEntry(std::uint32_t sequence, std::uint32_t generation,
                               std::size_t entry) {
    TweenRecord& s = At(sequence);
    // Moved out and put back as in Invoke, so that the entry can fire again in the next loop. The
    // entry is addressed by index each time, because the sequence may be dead when the callback
    // returns.
    std::function<void()> fn = std::move(s.entries[entry].callback);
    s.entries[entry].callback = nullptr;
    if (fn) fn();
    if (!Alive(sequence, generation)) return false;
    if (!s.entries[entry].callback) s.entries[entry].callback = std::move(fn);
    return true;
}

void TweenManager::Goto(std::uint32_t index, double position, Mode mode, bool backward) {
    if (At(index).kind == TweenKind::Sequence) {
        GotoSequence(index, position, mode, backward);
    } else {
        GotoTweener(index, position, mode, backward);
    }
}

void TweenManager::GotoTweener(std::uint32_t index, double position, Mode mode, bool backward) {
    TweenRecord& r = At(index);
    const std::uint32_t generation = r.generation;
    const bool finite = r.loops >= 0;
    const double full = FullDuration(r);
    const bool zeroLength = r.duration <= 0.0f;
    position = std::max(0.0, finite ? std::min(position, full) : position);
    if (r.applied) {
        // Nothing to do when already there, which also avoids repeating OnUpdate. A zero-length
        // tween sits at position 0 both before and after its end, so the complete flag and the
        // direction tell the two apart.
        if (zeroLength ? r.complete == !backward : position == r.position) return;
    }
    const bool wasApplied = r.applied;
    const bool wasComplete = r.complete;
    r.position = position;
    r.applied = true;

    int loop = 0;
    float t = 1.0f;
    bool nowComplete = false;
    int steps = 0;
    if (zeroLength) {
        loop = finite ? std::max(0, r.loops - 1) : 0;
        t = backward ? 0.0f : 1.0f;
        nowComplete = !backward;
        // A zero-length tween passes all its loops in one step, so three loops report three loop
        // ends.
        if (nowComplete && !wasComplete) steps = std::max(1, r.loops);
    } else {
        // One division per update: this is the hottest arithmetic of the library.
        const double perLoop = 1.0 / r.duration;
        int completedNow;
        if (finite && position >= full) {
            // At the very end the last loop is kept with t at 1, because a new loop starting at 0
            // would snap the value back. With 3 loops of 2 seconds, position 6 gives loop 2 and t
            // 1, with 3 loops completed.
            loop = std::max(0, r.loops - 1);
            t = 1.0f;
            nowComplete = true;
            completedNow = r.loops;
        } else {
            // With 3 loops of 2 seconds, position 2.5 gives 1.25: one loop completed, loop index 1
            // and t 0.25. A Yoyo tween then turns that t into 0.75, as odd loops run back.
            const double loops = position * perLoop;  // position >= 0: truncation is floor
            completedNow = static_cast<int>(loops);
            loop = finite ? std::min(completedNow, std::max(0, r.loops - 1)) : completedNow;
            t = std::min(1.0f, static_cast<float>(loops - loop));
        }
        // After a restart applied is false, so the count left from the earlier run is ignored and
        // loop ends are reported from zero again.
        const int completedBefore = wasApplied ? r.completedLoops : 0;
        if (!backward) steps = std::max(0, completedNow - completedBefore);
        r.completedLoops = completedNow;
    }
    if (r.loopType == LoopType::Yoyo && (loop % 2) == 1) t = 1.0f - t;

    if (!TweenValues::Apply(r, loop, t)) {
        if (r.parent == kNoTween) {
            KillNow(index);  // the target died: finish cleanly without touching it
            return;
        }
        // A nested tween is not killed alone, since its sequence still holds its index in the
        // timeline. It is marked instead and keeps its time slot.
        r.targetLost = true;
    }
    r.complete = nowComplete;
    // Only a top-level tween stops itself at the end; a nested one follows its sequence, which may
    // play it again in the next loop.
    if (nowComplete && !wasComplete && r.parent == kNoTween) r.playing = false;
    if (r.callbackMask != 0)
        RunGotoCallbacks(index, generation, mode, steps, nowComplete && !wasComplete);
}

void TweenManager::GotoSequence(std::uint32_t index, double position, Mode mode, bool backward) {
    TweenRecord& s = At(index);
    const std::uint32_t generation = s.generation;
    if (!s.started && !Startup(index)) return;
    const bool finite = s.loops >= 0;
    const double full = FullDuration(s);
    const double d = s.duration;
    const bool zeroLength = d <= 0.0;
    position = std::max(0.0, finite ? std::min(position, full) : position);
    if (s.applied) {
        if (zeroLength ? s.complete == !backward : position == s.position) return;
    }
    const bool firstPass = !s.applied;
    // A sequence not yet applied starts from 0, even if position holds something else.
    const double previous = s.applied ? s.position : 0.0;
    const bool wasComplete = s.complete;
    s.position = position;
    s.applied = true;

    bool nowComplete = false;
    int steps = 0;
    if (zeroLength) {
        nowComplete = !backward;
        if (nowComplete) {
            // Starts at -1 so that callbacks at time 0 count as crossed; ForwardPass fires those
            // that start strictly after from.
            ForwardPass(index, -1.0, 0.0, mode);
            steps = std::max(1, s.loops);
        } else {
            BackwardPass(index, 0.0, -1.0, mode);
        }
    } else {
        auto state = [&](double x, int& loop, double& local) {
            if (finite && x >= full) {
                // The exact end belongs to the last loop at full local time, not to the start of a
                // further one. An inner boundary goes to the later loop: with loops of 2 seconds,
                // 2.0 is loop 1 at local 0.
                loop = std::max(0, s.loops - 1);
                local = d;
                return;
            }
            loop = static_cast<int>(std::floor(x / d));
            if (finite) loop = std::min(loop, std::max(0, s.loops - 1));
            local = std::clamp(x - loop * d, 0.0, d);
        };
        auto completed = [&](double x) {
            // Counts finished loops, which differs from the loop index at the end: 3 loops played
            // out give 3 here but index 2 in state.
            if (finite && x >= full) return s.loops;
            return static_cast<int>(std::floor(x / d));
        };
        int fromLoop, toLoop;
        double fromLocal, toLocal;
        state(previous, fromLoop, fromLocal);
        state(position, toLoop, toLocal);
        nowComplete = finite && position >= full;

        if (toLoop == fromLoop) {
            RunSequenceSpan(index, toLoop, fromLocal, toLocal, firstPass, mode);
        } else if (toLoop > fromLoop) {
            // Finishes the old loop first, then plays each loop in between and the new one up to
            // its point. With 3 loops of 2 seconds, going from 1.5 to 4.5 runs 1.5 to 2, then 0 to
            // 2, then 0 to 0.5, and reports two loop ends.
            RunSequenceSpan(index, fromLoop, fromLocal, d, firstPass, mode);
            int loop = fromLoop + 1;
            // Loops in between are dropped together with their inner callbacks: from loop 0 to
            // loop 70 the distance is above 64, so only loop 70 is played next.
            if (toLoop - fromLoop > kMaxLoopsPerStep) loop = toLoop;
            for (; loop <= toLoop && Alive(index, generation); ++loop) {
                const bool yoyo = s.loopType == LoopType::Yoyo;
                // Restart: every pass plays from the start values again.
                if (!yoyo) BackwardPass(index, d, -1.0, kSilentMode);
                const double target = loop == toLoop ? toLocal : d;
                RunSequenceSpan(index, loop, 0.0, target, !yoyo || loop % 2 == 0, mode);
            }
            steps = completed(position) - completed(previous);
        } else {
            // Jumped back into an earlier loop (Goto): reset and play that loop up to the point.
            BackwardPass(index, d, -1.0, kSilentMode);
            // Played silently, because a jump back is a change of position and not playback:
            // children take their values without running their callbacks.
            RunSequenceSpan(index, toLoop, 0.0, toLocal, true, kSilentMode);
        }
        if (backward) steps = 0;
    }
    // Any callback in the passes may have killed the sequence, so its state is written only after
    // this check.
    if (!Alive(index, generation)) return;
    s.complete = nowComplete;
    if (nowComplete && !wasComplete && s.parent == kNoTween) s.playing = false;
    if (s.callbackMask != 0)
        RunGotoCallbacks(index, generation, mode, steps, nowComplete && !wasComplete);
}

void TweenManager::RunGotoCallbacks(std::uint32_t index, std::uint32_t generation, Mode mode,
                                    int steps, bool completedNow) {
    // Runs after the record holds its new state, in the order update, loop ends, completion. A
    // false from Invoke means that the tween was killed by its own callback, and the remaining
    // ones are dropped.
    if (mode.update && !Invoke(index, generation, TweenCallback::Update)) return;
    if (mode.steps) {
        // Capped like the loops themselves, so a long hitch on a tiny loop reports at most 64 loop
        // ends.
        for (int i = 0; i < std::min(steps, kMaxLoopsPerStep); ++i)
            if (!Invoke(index, generation, TweenCallback::StepComplete)) return;
    }
    // completedNow is true only on the step that reaches the end, so staying there does not repeat
    // OnComplete.
    if (!completedNow || !mode.complete) return;
    // Only delayed calls carry the Delayed slot; for everything else this is a no-op.
    if (!Invoke(index, generation, TweenCallback::Delayed)) return;
    Invoke(index, generation, TweenCallback::Complete);
}

void TweenManager::RunSequenceSpan(std::uint32_t index, int loop, double fromLocal, double toLocal,
                                   bool fresh, Mode mode) {
    TweenRecord& s = At(index);
    const double d = s.duration;
    // Odd Yoyo loops run the timeline backwards while local time still counts up. In a linear loop
    // of 2 seconds, local 0.5 gives t 0.25, inverted 0.75, so timeline time 1.5.
    const bool inverse = s.loopType == LoopType::Yoyo && loop % 2 == 1;
    auto timeAt = [&](double local) {
        double t = d > 0.0 ? local / d : 1.0;
        if (inverse) t = 1.0 - t;
        const float e = s.hasCustomEase       ? s.customEase(static_cast<float>(t))
                        : s.ease == Ease::Linear ? Easing::Linear(static_cast<float>(t))
                                                 : Easing::Evaluate(s.ease, static_cast<float>(t),
                                                                    s.overshoot, s.period);
        // An overshooting curve is held within the timeline, and a custom curve that returns NaN
        // or infinity falls back to linear time.
        return std::clamp(d * (std::isfinite(e) ? e : t), 0.0, d);
    };
    const double a = timeAt(fromLocal);
    const double b = timeAt(toLocal);
    if (fresh && !inverse) {
        // A fresh forward loop begins just before 0 so that entries at time 0 are included.
        // Starting from a would miss callbacks placed exactly there.
        ForwardPass(index, -1.0, b, mode);
    } else if (b > a) {
        // The direction comes from the eased times, not from local time: a curve that dips, as the
        // Back eases do, moves the timeline back for a while even in a forward loop.
        ForwardPass(index, a, b, mode);
    } else if (b < a) {
        BackwardPass(index, a, b, mode);
    }
}

void TweenManager::ForwardPass(std::uint32_t index, double from, double to, Mode mode) {
    const TweenRecord& s = At(index);
    const std::uint32_t generation = s.generation;
    // The timeline is fixed once playing, so the entries do not move under us (records never
    // move, and a killed sequence's entries are cleared only once no update is running). They
    // are ordered by start, and `reach` tells where the entries that end before `from` stop:
    // only the entries whose span the pass crosses are visited.
    const std::vector<SequenceEntry>& entries = s.entries;
    // Gives the first entry whose reach is not before from. With ends of 5, 2 and 7 and from at 3
    // it is the first entry; the second is then passed over by its own end.
    std::size_t i = static_cast<std::size_t>(
        std::partition_point(entries.begin(), entries.end(),
                             [from](const SequenceEntry& e) { return e.reach < from; }) -
        entries.begin());
    for (; i < entries.size(); ++i) {
        const SequenceEntry& e = entries[i];
        if (e.start > to) return;  // this one and all later ones start after the pass
        if (e.child == kNoTween) {
            // The span excludes from and includes to, so neighbouring passes do not fire a
            // callback twice. One placed at 1.0 fires in the pass from 0.5 to 1.0, not in the next
            // one from 1.0 to 1.5.
            if (mode.inner && e.start > from && !InvokeEntry(index, generation, i)) return;
            continue;
        }
        if (e.end < from) continue;
        // Converts timeline time into the child's own time, capped at its length so that a child
        // passed over in one step still lands on its end.
        GotoChild(e.child, std::min(to - e.start, e.end - e.start), mode, false);
        if (!Alive(index, generation)) return;
    }
}

void TweenManager::BackwardPass(std::uint32_t index, double from, double to, Mode mode) {
    const std::uint32_t generation = At(index).generation;
    // Goes from the last entry to the first, so that when several tweens drive one property, the
    // earliest restores its start value last. Callback entries are skipped: they do not fire on
    // the way back.
    for (std::size_t i = At(index).entries.size(); i-- > 0;) {
        const SequenceEntry& e = At(index).entries[i];
        if (e.child == kNoTween || e.start > from || to > e.end) continue;
        if (!At(e.child).applied) continue;  // never reached: nothing to undo
        // A child that starts after to is taken to 0, its own start; the others stop in the middle
        // at to.
        GotoChild(e.child, std::max(0.0, to - e.start), mode, true);
        if (!Alive(index, generation)) return;
    }
}

void TweenManager::GotoChild(std::uint32_t child, double position, Mode mode, bool backward) {
    TweenRecord& c = At(child);
    const std::uint32_t generation = c.generation;
    if (!c.started && !Startup(child)) {
        c.started = true;  // its target is gone: it keeps its place but touches nothing
        c.targetLost = true;
        c.inert = true;
    }
    if (!backward && !c.startFired) {
        // Set even when the mode keeps inner callbacks quiet, so an OnStart passed over silently
        // does not turn up at some later step.
        c.startFired = true;
        if (mode.inner) {
            if (!Invoke(child, generation, TweenCallback::Start)) return;
            if (!Invoke(child, generation, TweenCallback::Play)) return;
        }
    }
    Mode childMode = mode.inner ? kPlayMode : kSilentMode;
    // Moving back finishes nothing, so loop ends and completion stay quiet for the child whatever
    // the mode says.
    if (backward) childMode.steps = childMode.complete = false;
    Goto(child, position, childMode, backward);
}

// ---------------------------------------------------------------------------------------------
// Control

void TweenManager::KillNow(std::uint32_t index) {
    TweenRecord& r = At(index);
    // Makes a second kill harmless, which matters because callers often kill again after
    // CompleteNow may have done so.
    if (!r.alive) return;
    Busy busy(*this);
    // Dead first, so that the callbacks below see an inert handle and cannot extend the tween.
    r.alive = false;
    r.playing = false;
    r.generation = NextGeneration(r.generation);
    if (r.kind == TweenKind::Sequence) {
        --liveSequences_;
    } else {
        --liveTweens_;
    }
    if (r.parent == kNoTween) ++deadRoots_;
    // Children die before the sequence's own OnKill runs, so their OnKill callbacks come first.
    // They left the top level when they were added, so they do not count as dead roots again.
    for (std::size_t i = 0; i < r.entries.size(); ++i)
        if (r.entries[i].child != kNoTween) KillNow(r.entries[i].child);
    // The slot is only queued. It is recycled in Flush, so loops up the stack can still read the
    // record and find it dead.
    pendingFree_.push_back(index);
    std::function<void()>& held = r.callbacks[static_cast<std::size_t>(TweenCallback::Kill)];
    std::function<void()> onKill = std::move(held);
    held = nullptr;
    if (onKill) onKill();
}

void TweenManager::CompleteNow(std::uint32_t index, bool withCallbacks) {
    TweenRecord& r = At(index);
    if (!r.alive || r.loops < 0) return;  // endless loops have no end to jump to
    const std::uint32_t generation = r.generation;
    Busy busy(*this);
    // A tween completed before it ever played must first capture its start, since the end may be
    // relative to it. If that fails the target is gone and the tween is killed.
    if (!Startup(index)) {
        KillNow(index);
        return;
    }
    // Marks the delay as spent, so a finished tween that is kept does not wait again when it is
    // moved later.
    r.delayDone = true;
    r.elapsedDelay = r.delay;
    Goto(index, FullDuration(r), withCallbacks ? kPlayMode : kQuietCompleteMode, false);
    if (!Alive(index, generation)) return;
    r.playing = false;
    // Goto stops a completed tween but does not kill it; this and Advance are where auto-kill
    // takes effect. Nested tweens are left to their sequence.
    if (r.complete && r.autoKill && r.parent == kNoTween) KillNow(index);
}

void TweenManager::RewindValues(std::uint32_t index) {
    TweenRecord& r = At(index);
    // If nothing was written there is nothing to restore, and the target keeps the value it has
    // now.
    if (!r.started || !r.applied) return;
    if (r.kind == TweenKind::Sequence) {
        // From the full duration down to -1 every entry is in range, so each child that was
        // applied goes back to its start.
        BackwardPass(index, r.duration, -1.0, kSilentMode);
    } else {
        GotoTweener(index, 0.0, kSilentMode, true);
    }
}

void TweenManager::RestartNow(std::uint32_t index, bool includeDelay, bool play) {
    TweenRecord& r = At(index);
    const std::uint32_t generation = r.generation;
    Busy busy(*this);
    RewindValues(index);
    // Putting a value back may find the target dead, which kills a top-level tween.
    if (!Alive(index, generation)) return;
    r.position = 0.0;
    r.complete = false;
    // Clearing applied makes the next Goto write its value even at position 0. The started flag is
    // kept, so the tween replays from the start values captured the first time.
    r.applied = false;
    r.delayDone = !includeDelay || r.delay <= 0.0f;
    r.elapsedDelay = includeDelay ? 0.0f : r.delay;
    r.playing = play;
    // OnStart is not repeated. A tween that has not fired it yet is left to Advance, which runs
    // OnStart and OnPlay together after the delay.
    if (play && r.startFired) Invoke(index, generation, TweenCallback::Play);
}

bool TweenManager::CheckRoot(const TweenRecord& r, const char* what) const {
    if (r.parent == kNoTween) return true;
    Log::Warning("Tween {}: {} on a tween inside a sequence is ignored (the sequence controls it)",
                 TweenValues::Describe(r), what);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Groups

bool TweenManager::Matches(std::uint32_t index, Match match, const TweenId* id, const void* target,
                           const Object* owner) const {
    const TweenRecord& r = At(index);
    // Ids are compared on the record itself, so the id of a nested tween does not select its
    // sequence, while a target does.
    if (match == Match::Id) return r.id == *id;
    if (target && r.target == target) return true;
    if (owner && r.targetOwner && static_cast<const Object*>(r.targetOwner) == owner) return true;
    // A sequence works on the targets of its tweens.
    for (const SequenceEntry& e : r.entries)
        if (e.child != kNoTween && Matches(e.child, match, id, target, owner)) return true;
    return false;
}

int TweenManager::ForEachMatch(Match match, const TweenId* id, const void* target,
                               const Object* owner,
                               const std::function<void(std::uint32_t)>& action) {
    // Two empty ids compare equal, so without this test killing by no id would hit every tween
    // that has none.
    if (match == Match::Id && id->IsNone()) return 0;
    if (match == Match::Target && !target && !owner) return 0;
    Busy busy(*this);
    int count = 0;
    // Tweens created by the callbacks of an action lie behind this count and are not visited.
    const std::size_t n = roots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Root root = roots_[i];
        const TweenRecord& r = At(root.index);
        if (!r.alive || r.generation != root.generation || r.parent != kNoTween) continue;
        if (!Matches(root.index, match, id, target, owner)) continue;
        ++count;
        action(root.index);
    }
    return count;
}

bool TweenManager::AnyMatch(Match match, const TweenId* id, const void* target, const Object* owner,
                            bool alsoPlaying) const {
    if (match == Match::Id && id->IsNone()) return false;
    for (const Root& root : roots_) {
        const TweenRecord& r = At(root.index);
        if (!r.alive || r.generation != root.generation || r.parent != kNoTween) continue;
        if (alsoPlaying && !(r.playing && !r.complete)) continue;
        if (Matches(root.index, match, id, target, owner)) return true;
    }
    return false;
}

int TweenManager::Kill(const TweenId& id, bool complete) {
    // CompleteNow may already have killed the tween. The index still names the same dead slot,
    // because ForEachMatch holds off recycling, so the second kill does nothing.
    return ForEachMatch(Match::Id, &id, nullptr, nullptr, [&](std::uint32_t i) {
        if (complete) CompleteNow(i, false);
        KillNow(i);
    });
}

int TweenManager::Kill(const Object* target, bool complete) {
    return ForEachMatch(Match::Target, nullptr, target, target, [&](std::uint32_t i) {
        if (complete) CompleteNow(i, false);
        KillNow(i);
    });
}

int TweenManager::KillTarget(const void* target, bool complete) {
    return ForEachMatch(Match::Target, nullptr, target, nullptr, [&](std::uint32_t i) {
        if (complete) CompleteNow(i, false);
        KillNow(i);
    });
}

int TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    int count = 0;
    const std::size_t n = roots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Root root = roots_[i];
        const TweenRecord& r = At(root.index);
        if (!r.alive || r.generation != root.generation || r.parent != kNoTween) continue;
        // Counts top-level entries: a sequence with five tweens inside adds one.
        ++count;
        if (complete) CompleteNow(root.index, false);
        KillNow(root.index);
    }
    return count;
}

int TweenManager::Complete(const TweenId& id, bool withCallbacks) {
    return ForEachMatch(Match::Id, &id, nullptr, nullptr,
                        [&](std::uint32_t i) { CompleteNow(i, withCallbacks); });
}

int TweenManager::Complete(const Object* target, bool withCallbacks) {
    return ForEachMatch(Match::Target, nullptr, target, target,
                        [&](std::uint32_t i) { CompleteNow(i, withCallbacks); });
}

int TweenManager::CompleteTarget(const void* target, bool withCallbacks) {
    return ForEachMatch(Match::Target, nullptr, target, nullptr,
                        [&](std::uint32_t i) { CompleteNow(i, withCallbacks); });
}

bool TweenManager::IsTweening(const TweenId& id, bool alsoPlaying) const {
    return AnyMatch(Match::Id, &id, nullptr, nullptr, alsoPlaying);
}

bool TweenManager::IsTweening(const Object* target, bool alsoPlaying) const {
    if (!target) return false;
    return AnyMatch(Match::Target, nullptr, target, target, alsoPlaying);
}

bool TweenManager::IsTweeningTarget(const void* target, bool alsoPlaying) const {
    if (!target) return false;
    return AnyMatch(Match::Target, nullptr, target, nullptr, alsoPlaying);
}

int TweenManager::PlayingCount() const {
    int count = 0;
    for (const Root& root : roots_) {
        const TweenRecord& r = At(root.index);
        // Nested tweens keep their playing flag set, so the parent test is needed to leave them
        // out of the count.
        if (r.alive && r.generation == root.generation && r.parent == kNoTween && r.playing &&
            !r.complete)
            ++count;
    }
    return count;
}

// ---------------------------------------------------------------------------------------------
// Sequences

bool TweenManager::CheckEditable(const TweenRecord& s, const char* what) const {
    // Locked is set by Startup and by being nested. It protects the reach values and the parent's
    // stored start and end, which later edits would make wrong.
    if (!s.locked) return true;
    Log::Error("Sequence.{}: the sequence already started or sits in another sequence; ignored",
               what);
    return false;
}

bool TweenManager::AddToSequence(std::uint32_t sequence, const TweenHandle& tween, double at,
                                 bool prepend, const char* what) {
    TweenRecord& s = At(sequence);
    // All refusals come before the first change to either record, so a rejected tween stays an
    // independent top-level one.
    if (!CheckEditable(s, what)) return false;
    TweenRecord* c = Resolve(tween.key_);
    if (!c) {
        Log::Error(
            "Sequence.{}: the tween is not active (killed, finished or from another world); "
            "ignored",
            what);
        return false;
    }
    const std::uint32_t child = tween.key_.index;
    // Testing for itself is enough to rule out cycles: a sequence already inside another one is
    // locked and was refused above.
    if (child == sequence) {
        Log::Error("Sequence.{}: a sequence cannot contain itself; ignored", what);
        return false;
    }
    if (c->parent != kNoTween) {
        Log::Error("Sequence.{}: {} is already in a sequence; ignored", what,
                   TweenValues::Describe(*c));
        return false;
    }
    if (c->started || c->startFired || c->applied) {
        Log::Error("Sequence.{}: {} already started playing; only new tweens can be added; ignored",
                   what, TweenValues::Describe(*c));
        return false;
    }
    if (c->loops < 0) {
        Log::Warning("Sequence.{}: {} loops endlessly, which a sequence cannot hold; it plays once",
                     what, TweenValues::Describe(*c));
        // An endless child would have no end on the timeline, and everything after it could not be
        // placed.
        c->loops = 1;
    }
    if (c->speedBased) {
        Log::Warning(
            "Sequence.{}: {} is speed-based, which a sequence cannot time; its duration "
            "is read as seconds",
            what, TweenValues::Describe(*c));
        c->speedBased = false;
    }
    if (!std::isfinite(at) || at < 0.0) {
        Log::Error("Sequence.{}: position {} is not a non-negative number; using 0", what, at);
        at = 0.0;
    }
    c->parent = sequence;
    c->autoKill = false;
    c->playing = true;
    c->locked = true;
    const double length = static_cast<double>(c->duration) * c->loops;
    const double delay = c->delay;
    // The delay moves into the entry's start below; left on the child as well, it would be counted
    // twice.
    c->delay = 0.0f;
    c->elapsedDelay = 0.0f;
    c->delayDone = true;
    ++deadRoots_;  // it left the top level

    double start = at + delay;
    if (prepend) {
        // Everything already there moves back by delay plus length. Prepending 2 loops of 1 second
        // with a delay of 0.5 to a 3 second sequence shifts by 2.5, puts the new tween at 0.5 to
        // 2.5 and makes the total 5.5; at plays no part.
        const double shift = delay + length;
        for (SequenceEntry& e : s.entries) {
            e.start += shift;
            e.end += shift;
        }
        s.duration = static_cast<float>(s.duration + shift);
        start = delay;
    }
    SequenceEntry entry;
    entry.child = child;
    entry.start = start;
    entry.end = start + length;
    // Keep the timeline ordered by start time (stable), so that passes apply tweens of one
    // property in time order.
    auto it =
        std::upper_bound(s.entries.begin(), s.entries.end(), start,
                         [](double value, const SequenceEntry& e) { return value < e.start; });
    s.entries.insert(it, std::move(entry));
    // Only an entry that ends past the current length extends the sequence; one inserted inside
    // leaves it alone.
    s.duration = static_cast<float>(std::max<double>(s.duration, start + length));
    return true;
}

bool TweenManager::AddCallback(std::uint32_t sequence, std::function<void()> callback, double at,
                               bool prepend, const char* what) {
    TweenRecord& s = At(sequence);
    if (!CheckEditable(s, what)) return false;
    if (!callback) {
        Log::Error("Sequence.{}: no callback given; ignored", what);
        return false;
    }
    if (!std::isfinite(at) || at < 0.0) {
        Log::Error("Sequence.{}: position {} is not a non-negative number; using 0", what, at);
        at = 0.0;
    }
    SequenceEntry entry;
    // A callback takes no time, so start and end are equal. Prepending puts it ahead of everything
    // at 0 and shifts nothing.
    entry.start = entry.end = prepend ? 0.0 : at;
    entry.callback = std::move(callback);
    auto it = prepend ? s.entries.begin()
                      : std::upper_bound(
                            s.entries.begin(), s.entries.end(), entry.start,
                            [](double value, const SequenceEntry& e) { return value < e.start; });
    s.entries.insert(it, std::move(entry));
    // A callback placed past the end stretches the sequence, as it would otherwise never be
    // reached.
    s.duration = static_cast<float>(std::max<double>(s.duration, at));
    return true;
}

bool TweenManager::AddInterval(std::uint32_t sequence, double seconds, bool prepend,
                               const char* what) {
    TweenRecord& s = At(sequence);
    if (!CheckEditable(s, what)) return false;
    if (!std::isfinite(seconds) || seconds < 0.0) {
        Log::Error("Sequence.{}: interval {} is not a non-negative number; ignored", what, seconds);
        return false;
    }
    // An interval adds no entry. In front it moves the existing entries back; at the end it is
    // just extra duration, and lastInsert notes where that gap begins.
    if (prepend) {
        for (SequenceEntry& e : s.entries) {
            e.start += seconds;
            e.end += seconds;
        }
    } else {
        s.lastInsert = s.duration;
    }
    s.duration = static_cast<float>(s.duration + seconds);
    return true;
}

}  // namespace engine
