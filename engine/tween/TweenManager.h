#pragma once
// Owner of a world's tweens: the pooled tween records, their per-frame update (scaled and
// unscaled), and the operations on groups of tweens (by id, by target, all).
//
// Update order and changes while updating: tweens advance in the order they were made. A tween
// made during the update (from a callback) first advances on the next update. A tween killed
// during the update (by a callback, or because its linked object died) is never advanced or
// called again, except for its OnKill, which runs at once. Pooled slots of killed tweens are
// reused only once no update or callback of the manager is running, and handles carry the
// slot's generation, so a stale handle never reaches a newer tween.

#include "engine/core/FrameSystem.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDef.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenTypes.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class GameObject;
class Object;
class Random;

namespace detail {
struct TweenRecord;
}

/// Defaults that new tweens take.
struct TweenSettings {
    /// Ease of new tweens (sequences always start Linear).
    Ease defaultEase = Ease::OutQuad;
    /// Whether new tweens are killed when they complete.
    bool defaultAutoKill = true;
    /// Whether new tweens run on unscaled time.
    bool defaultIgnoreTimeScale = false;
    /// Loop type that SetLoops(n) without a type uses.
    LoopType defaultLoopType = LoopType::Restart;
};

/// The tween engine of one world (a FrameSystem: tweens advance after the components' Update).
class TweenManager final : public FrameSystem {
public:
    /// Tweens and sequences the pool holds before it grows.
    static constexpr int kDefaultTweenCapacity = 200;
    static constexpr int kDefaultSequenceCapacity = 50;

    /// An empty manager with the default capacity.
    TweenManager();
    /// Drops every tween without running callbacks (the world is going away).
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The current world's tween manager, or nullptr when it has none.
    static TweenManager* Current();

    /// Advances scaled tweens by deltaSeconds and unscaled ones by unscaledDeltaSeconds.
    void AfterUpdate(float deltaSeconds, float unscaledDeltaSeconds) override;

    /// Defaults of new tweens.
    TweenSettings& settings() { return settings_; }
    /// Random source of shakes (nullptr: Random::Global()).
    void SetRandom(Random* random) { random_ = random; }

    /// Reserves room for this many live tweens and sequences. Going beyond grows the pool
    /// (with one log line per kind), it never drops a tween.
    void SetTweensCapacity(int tweens, int sequences);
    /// Live tweens the pool holds without growing.
    int tweensCapacity() const { return tweenCapacity_; }
    /// Live sequences the pool holds without growing.
    int sequencesCapacity() const { return sequenceCapacity_; }

    /// Makes a tween from a definition (what the shortcuts call). Bad input (no way to read or
    /// write, non-finite end value, non-finite duration) is logged; the tween then leaves its
    /// target alone and completes at its first update.
    Tween Create(TweenDef def);
    /// Makes an empty sequence.
    Sequence CreateSequence();
    /// Calls callback once after seconds of scaled time, or of real time with ignoreTimeScale.
    /// Zero, negative or non-finite seconds fire at the next update (non-finite is logged).
    Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);

    /// Kills the live tweens (not nested ones) carrying this id; returns how many.
    int Kill(const TweenId& id, bool complete = false);
    /// Kills the tweens whose target is this object, or a component of this GameObject, and the
    /// sequences holding such a tween; returns how many.
    int Kill(const Object* target, bool complete = false);
    /// Kills the tweens whose target is this pointer (and sequences holding one).
    int KillTarget(const void* target, bool complete = false);
    /// Kills every tween; returns how many.
    int KillAll(bool complete = false);
    /// Completes the tweens carrying this id (see Tween::Complete); returns how many.
    int Complete(const TweenId& id, bool withCallbacks = false);
    /// Completes the tweens on this target (matched as Kill does); returns how many.
    int Complete(const Object* target, bool withCallbacks = false);
    /// Completes the tweens whose target is this pointer.
    int CompleteTarget(const void* target, bool withCallbacks = false);
    /// True when a live tween carries this id (alsoPlaying: and is playing).
    bool IsTweening(const TweenId& id, bool alsoPlaying = false) const;
    /// True when a live tween works on this target (matched as Kill does).
    bool IsTweening(const Object* target, bool alsoPlaying = false) const;
    /// True when a live tween's target is this pointer.
    bool IsTweeningTarget(const void* target, bool alsoPlaying = false) const;

    /// Live tweens and sequences, nested ones included.
    int ActiveCount() const { return liveTweens_ + liveSequences_; }
    /// Live sequences.
    int ActiveSequenceCount() const { return liveSequences_; }
    /// Live top-level tweens that are playing.
    int PlayingCount() const;

private:
    friend class TweenHandle;
    friend class Sequence;
    using Record = detail::TweenRecord;

    // Which callbacks a jump in time runs.
    struct Mode {
        bool update = true;    // OnUpdate
        bool steps = true;     // OnStepComplete
        bool complete = true;  // OnComplete (and a delayed call's callback)
        bool inner = true;     // a sequence's callbacks and its nested tweens' callbacks
    };
    static constexpr Mode kPlayMode{true, true, true, true};
    static constexpr Mode kSilentMode{false, false, false, false};
    static constexpr Mode kQuietCompleteMode{true, false, true, false};

    enum class Match { Id, Target };

    static TweenManager* FromKey(const detail::TweenKey& key);
    Record* Resolve(const detail::TweenKey& key);
    const Record* Resolve(const detail::TweenKey& key) const;
    Record& At(std::uint32_t index) const;
    detail::TweenKey KeyOf(std::uint32_t index) const;
    bool Alive(std::uint32_t index, std::uint32_t generation) const;

    std::uint32_t Allocate(bool sequence);
    void Grow();
    void NoteCapacity(bool sequence);
    void Flush();
    void CompactRoots();

    // Playing.
    void Advance(std::uint32_t index, float delta);
    static bool LinkHolds(const detail::TweenRecord& r);
    bool CheckLink(std::uint32_t index);
    bool Startup(std::uint32_t index);
    void Goto(std::uint32_t index, double position, Mode mode, bool backward);
    void GotoTweener(std::uint32_t index, double position, Mode mode, bool backward);
    void GotoSequence(std::uint32_t index, double position, Mode mode, bool backward);
    void RunGotoCallbacks(std::uint32_t index, std::uint32_t generation, Mode mode, int steps,
                          bool completedNow);
    void RunSequenceSpan(std::uint32_t index, int loop, double fromLocal, double toLocal,
                         bool fresh, Mode mode);
    void ForwardPass(std::uint32_t index, double from, double to, Mode mode);
    void BackwardPass(std::uint32_t index, double from, double to, Mode mode);
    void GotoChild(std::uint32_t child, double position, Mode mode, bool backward);
    bool InvokeEntry(std::uint32_t sequence, std::uint32_t generation, std::size_t entry);
    bool Invoke(std::uint32_t index, std::uint32_t generation, detail::TweenCallback slot);
    double FullDuration(const Record& r) const;

    // Control.
    void KillNow(std::uint32_t index);
    void CompleteNow(std::uint32_t index, bool withCallbacks);
    void RestartNow(std::uint32_t index, bool includeDelay, bool play);
    void RewindValues(std::uint32_t index);
    bool CheckRoot(const Record& r, const char* what) const;

    // Groups.
    bool Matches(std::uint32_t index, Match match, const TweenId* id, const void* target,
                 const Object* owner) const;
    int ForEachMatch(Match match, const TweenId* id, const void* target, const Object* owner,
                     const std::function<void(std::uint32_t)>& action);
    bool AnyMatch(Match match, const TweenId* id, const void* target, const Object* owner,
                  bool alsoPlaying) const;

    // Sequences.
    bool AddToSequence(std::uint32_t sequence, const TweenHandle& tween, double at, bool prepend,
                       const char* what);
    bool AddCallback(std::uint32_t sequence, std::function<void()> callback, double at,
                     bool prepend, const char* what);
    bool AddInterval(std::uint32_t sequence, double seconds, bool prepend, const char* what);
    bool CheckEditable(const Record& s, const char* what) const;

    // A guard that defers slot reuse until no callback of this manager is running.
    struct Busy {
        explicit Busy(TweenManager& m) : m_(m) { ++m_.busy_; }
        ~Busy() {
            if (--m_.busy_ == 0) m_.Flush();
        }
        TweenManager& m_;
    };

    static constexpr std::uint32_t kChunkShift = 8;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkShift;

    TweenSettings settings_;
    Random* random_ = nullptr;
    std::uint32_t serial_ = 0;
    std::vector<std::unique_ptr<Record[]>> chunks_;  // stable addresses: records never move
    std::uint32_t slotCount_ = 0;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pendingFree_;
    struct Root {
        std::uint32_t index;
        std::uint32_t generation;
    };
    std::vector<Root> roots_;  // top-level tweens in creation order (may hold dead ones)
    std::size_t deadRoots_ = 0;
    int busy_ = 0;
    bool updating_ = false;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    int tweenCapacity_ = kDefaultTweenCapacity;
    int sequenceCapacity_ = kDefaultSequenceCapacity;
    bool warnedTweens_ = false;
    bool warnedSequences_ = false;
};

}  // namespace engine
