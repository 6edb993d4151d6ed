#pragma once
// Internal: the pooled state of one tween or sequence. Only the tween library includes this.

#include "engine/core/Object.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenDef.h"
#include "engine/tween/TweenId.h"
#include "engine/tween/TweenTypes.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class GameObject;

namespace detail {

constexpr std::uint32_t kNoTween = 0xFFFFFFFFu;

enum class TweenKind : std::uint8_t { Tweener, Sequence, DelayedCall };

/// Number of callback slots (TweenCallback values).
constexpr int kTweenCallbackCount = 9;

/// One thing on a sequence's timeline: a nested tween, or a callback when child is kNoTween.
struct SequenceEntry {
    std::uint32_t child = kNoTween;
    double start = 0.0;  // seconds into one loop of the sequence
    double end = 0.0;    // start + the child's full duration
    double reach = 0.0;  // latest end of this and every earlier entry (set when the timeline locks)
    std::function<void()> callback;
};

// Fields read every frame come first, so that a running tween touches few cache lines.
struct TweenRecord {
    // Identity. The generation only changes when the tween dies, so handles compare it.
    std::uint32_t generation = 1;
    std::uint32_t parent = kNoTween;  // sequence holding this tween
    TweenKind kind = TweenKind::Tweener;
    TweenValueKind value = TweenValueKind::None;
    bool alive = false;

    // Play state.
    bool playing = false;
    bool started = false;     // start values captured (Startup ran)
    bool startFired = false;  // OnStart has run
    bool applied = false;     // a value was written at least once since the last rewind
    bool complete = false;
    bool delayDone = false;
    bool locked = false;  // sequence: timeline fixed
    bool unscaled = false;
    bool autoKill = true;
    bool speedBased = false;
    bool relative = false;
    bool startFixed = false;  // From: start value set by hand, not read at startup
    bool inert = false;       // bad input: never touches the target
    bool targetLost = false;  // nested: the target died, writes are skipped
    bool snapping = false;
    bool guarded = false;
    bool linked = false;
    bool linkLastActive = true;
    bool hasCustomEase = false;
    std::uint8_t axisMask = 0xF;
    RotateMode rotateMode = RotateMode::Fast;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    LinkBehaviour linkBehaviour = LinkBehaviour::KillOnDestroy;
    std::uint16_t callbackMask = 0;  // bit per TweenCallback that is set
    int loops = 1;
    float delay = 0.0f;
    float elapsedDelay = 0.0f;
    float duration = 0.0f;  // one loop, seconds (units per second while speedBased and unstarted)
    float overshoot = Easing::kDefault;
    float period = Easing::kDefault;
    double position = 0.0;   // seconds into all loops, delay excluded
    int completedLoops = 0;  // loops completed at `position` (tweeners)

    // Target.
    void* object = nullptr;
    TweenReadFn read = nullptr;
    TweenWriteFn write = nullptr;
    Ref<Object> guard;
    Ref<GameObject> link;

    // Values.
    glm::vec4 start{0.0f};
    glm::vec4 change{0.0f};                 // end - start, per the value kind
    glm::vec4 end{0.0f};                    // as given (relative offset until startup resolves it)
    float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f;  // jump: power; spiral: speed, turns/s, depth
    int n0 = 0;                             // jump: hops
    SpiralMode spiralMode = SpiralMode::Expand;
    glm::vec3 axis{0.0f, 0.0f, 1.0f};
    glm::vec4 lastWritten{0.0f};        // spiral: what it wrote last
    glm::vec4 lastOffset{0.0f};         // spiral: the offset it added last
    std::vector<glm::vec3> waypoints;   // punch / shake: offsets from the start, last is zero
    std::vector<float> segmentSeconds;  // punch / shake: seconds of each waypoint leg

    // Rarely read.
    std::function<void()> callbacks[kTweenCallbackCount];
    EaseFunction customEase;
    std::function<void(bool, glm::vec4&)> accessor;
    const void* target = nullptr;
    const GameObject* targetOwner = nullptr;
    const char* what = "tween";
    TweenId id;

    // Sequence timeline.
    std::vector<SequenceEntry> entries;
    double lastInsert = 0.0;
};

}  // namespace detail
}  // namespace engine
