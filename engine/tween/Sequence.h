#pragma once
// A timeline of tweens, intervals and callbacks that plays as one tween.

#include "engine/tween/Tween.h"

#include <functional>

namespace engine {

/// Handle of a sequence. Build it in the frame it is made: once it starts playing (or is nested
/// in another sequence) its timeline is fixed and further additions are refused with a log line.
/// A tween added to a sequence must be new (not yet started, not in another sequence); its
/// delay becomes an offset of its place, endless loops become one loop, and from then on the
/// sequence alone controls its time. Sequences ease linearly unless SetEase says otherwise.
class Sequence final : public TweenOps<Sequence> {
public:
    /// An inert handle.
    Sequence() = default;

    /// Adds a tween at the end of the timeline.
    Sequence& Append(const TweenHandle& tween);
    /// Adds a tween starting together with the last appended or inserted one.
    Sequence& Join(const TweenHandle& tween);
    /// Adds a tween starting at the given second of the timeline.
    Sequence& Insert(float atPosition, const TweenHandle& tween);
    /// Adds a tween at the start, pushing everything else later by its length.
    Sequence& Prepend(const TweenHandle& tween);
    /// Adds seconds of nothing at the end.
    Sequence& AppendInterval(float seconds);
    /// Adds seconds of nothing at the start, pushing everything else later.
    Sequence& PrependInterval(float seconds);
    /// Adds a callback at the end of the timeline.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Adds a callback at the start.
    Sequence& PrependCallback(std::function<void()> callback);
    /// Adds a callback at the given second of the timeline.
    Sequence& InsertCallback(float atPosition, std::function<void()> callback);

private:
    friend class TweenManager;
    explicit Sequence(detail::TweenKey key) : TweenOps<Sequence>(key) {}
};

}  // namespace engine
