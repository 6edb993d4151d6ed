/*
 * Builds a sequence's timeline by forwarding each addition to the tween manager. Every method
 * resolves its handle to a record first and does nothing if that fails, yet still returns itself
 * so chains keep working. The record's duration gives the place for appends, and lastInsert
 * remembers where the latest tween started, which is what Join reads.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRecord.h"

namespace engine {

using detail::TweenKind;
using detail::TweenRecord;

namespace {

// The live sequence a handle names, or nullptr (with a log line when it names a non-sequence).
TweenRecord* SequenceOf(TweenRecord* r, const char* what) {
    // A null record passes through without a log line here; only a handle to another kind of tween
    // is reported.
    if (r && r->kind != TweenKind::Sequence) {
        Log::Error("Sequence.{}: the handle does not name a sequence; ignored", what);
        return nullptr;
    }
    return r;
}

}  // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    TweenManager* m = nullptr;
    TweenRecord* s = SequenceOf(Find(&m), "Append");
    if (!s) return *this;
    // Read before the add, so lastInsert becomes this tween's start rather than the new end:
    // appended to a 2 s timeline, it starts at 2, and so does a following Join.
    const double at = s->duration;
    if (m->AddToSequence(key_.index, tween, at, false, "Append")) s->lastInsert = at;
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    TweenManager* m = nullptr;
    TweenRecord* s = SequenceOf(Find(&m), "Join");
    if (!s) return *this;
    // lastInsert is not changed here, so several joins in a row share one start.
    m->AddToSequence(key_.index, tween, s->lastInsert, false, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const TweenHandle& tween) {
    TweenManager* m = nullptr;
    TweenRecord* s = SequenceOf(Find(&m), "Insert");
    if (!s) return *this;
    // The remembered start is clamped, with negative or NaN positions becoming 0, while the
    // manager receives the position as given.
    if (m->AddToSequence(key_.index, tween, atPosition, false, "Insert"))
        s->lastInsert = atPosition >= 0.0f ? atPosition : 0.0f;
    return *this;
}

Sequence& Sequence::Prepend(const TweenHandle& tween) {
    TweenManager* m = nullptr;
    TweenRecord* s = SequenceOf(Find(&m), "Prepend");
    if (!s) return *this;
    // A Join right after this runs alongside the prepended tween, at 0.
    if (m->AddToSequence(key_.index, tween, 0.0, true, "Prepend")) s->lastInsert = 0.0;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenManager* m = nullptr;
    if (SequenceOf(Find(&m), "AppendInterval"))
        m->AddInterval(key_.index, seconds, false, "AppendInterval");
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenManager* m = nullptr;
    if (SequenceOf(Find(&m), "PrependInterval"))
        m->AddInterval(key_.index, seconds, true, "PrependInterval");
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager* m = nullptr;
    TweenRecord* s = SequenceOf(Find(&m), "AppendCallback");
    // The place is fixed by the duration at this moment: on a 3 s timeline the callback sits at 3,
    // even if more is appended later.
    if (s) m->AddCallback(key_.index, std::move(callback), s->duration, false, "AppendCallback");
    return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
    TweenManager* m = nullptr;
    if (SequenceOf(Find(&m), "PrependCallback"))
        m->AddCallback(key_.index, std::move(callback), 0.0, true, "PrependCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> callback) {
    TweenManager* m = nullptr;
    // lastInsert is not set here, unlike in Insert, as a callback is no tween to join.
    if (SequenceOf(Find(&m), "InsertCallback"))
        m->AddCallback(key_.index, std::move(callback), atPosition, false, "InsertCallback");
    return *this;
}

}  // namespace engine
