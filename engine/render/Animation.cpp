/*
 * Plays one clip at a time from a list of named entries. Play only sets the state; LateUpdate
 * advances it through Step, which binds the clips when needed, poses the object, and then fires
 * the events passed since the previous step. playing_ is an index into entries_, with -1 for
 * nothing playing, and time_ keeps growing over the loops of a looping clip.
 */
#include "engine/render/Animation.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Animation::AddClip(AnimationClipPtr c, std::string name) {
    if (!c) {
        Log::Error("Animation on '{}': AddClip without a clip", gameObject()->name());
        return;
    }
    if (name.empty()) name = c->name();
    binding_.Clear();  // the clip set changed: bind again on the next play
    if (const int i = FindEntry(name); i >= 0) {
        entries_[static_cast<std::size_t>(i)].clip = std::move(c);
        // Replacing the clip that is playing stops playback, since its time and event cursor
        // belonged to the old clip.
        if (playing_ == i) playing_ = -1;
        return;
    }
    entries_.push_back({std::move(name), std::move(c), 1.0f});
}

AnimationClipPtr Animation::GetClip(std::string_view name) const {
    const int i = FindEntry(name);
    return i >= 0 ? entries_[static_cast<std::size_t>(i)].clip : nullptr;
}

int Animation::FindEntry(std::string_view name) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return -1;
}

int Animation::EnsureEntry(const AnimationClipPtr& c) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].clip == c) return static_cast<int>(i);
    AddClip(c);
    return static_cast<int>(entries_.size()) - 1;
}

bool Animation::Play() {
    // An explicit Play cancels the pending automatic start, so a Stop that follows is not undone
    // by the next LateUpdate.
    autoPlayPending_ = false;
    if (!clip) return false;
    Start(EnsureEntry(clip));
    return true;
}

bool Animation::Play(std::string_view name) {
    autoPlayPending_ = false;
    const int i = FindEntry(name);
    if (i < 0) {
        Log::Warning("Animation on '{}': no clip named '{}'", gameObject()->name(), name);
        return false;
    }
    Start(i);
    return true;
}

void Animation::Start(int entry) {
    playing_ = entry;
    time_ = 0.0f;
    eventCursor_ = 0.0f;
    // Makes the first step include its start time, so that events at time 0 fire.
    fireAtCursor_ = true;
}

void Animation::Stop() {
    autoPlayPending_ = false;
    playing_ = -1;
}

bool Animation::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && entries_[static_cast<std::size_t>(playing_)].name == name;
}

void Animation::SetSpeed(std::string_view name, float speed) {
    const int i = FindEntry(name);
    if (i < 0 || !std::isfinite(speed) || speed < 0.0f) {
        Log::Warning("Animation on '{}': cannot set speed {} of clip '{}'", gameObject()->name(),
                     speed, name);
        return;
    }
    entries_[static_cast<std::size_t>(i)].speed = speed;
}

float Animation::GetSpeed(std::string_view name) const {
    const int i = FindEntry(name);
    return i >= 0 ? entries_[static_cast<std::size_t>(i)].speed : 0.0f;
}

// Only arms the automatic start. It happens in LateUpdate, and only if nothing is playing by then.
void Animation::OnEnable() {
    autoPlayPending_ = true;
}

void Animation::LateUpdate() {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically && clip && playing_ < 0) Play();
    }
    const Time& t = Time::Current();
    Step(useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animation::OnDestroy() {
    OnAnimationEvent.Clear();
}

void Animation::Step(float dt) {
    if (playing_ < 0) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (!binding_.isBound()) {
        std::vector<const AnimationClip*> clips;
        for (const auto& e : entries_) clips.push_back(e.clip.get());
        binding_.Bind(*transform(), clips, {});
    }
    const Entry& entry = entries_[static_cast<std::size_t>(playing_)];
    const AnimationClipPtr keep = entry.clip;  // a handler may replace the clip
    // The small minimum keeps fmod and the divisions below defined for a clip of zero length.
    const float len = std::max(keep->length(), 1e-4f);
    time_ += dt * entry.speed;
    const bool finished = !keep->isLooping() && time_ >= len;
    // With a length of 2 and time_ at 5, a looping clip is sampled at 1 and any other clip at its
    // end, 2.
    const float sampleTime = keep->isLooping() ? std::fmod(time_, len) : std::min(time_, len);

    binding_.RestPose(pose_);
    binding_.Sample(playing_, sampleTime, pose_);
    binding_.ApplyClip(playing_, pose_);

    // Events passed since the last step (loops unrolled, a few at most per frame).
    std::vector<const AnimationEvent*> due;
    const float from = eventCursor_, to = time_;
    const bool inclusive = fireAtCursor_;
    eventCursor_ = time_;
    fireAtCursor_ = false;
    const int firstLoop = keep->isLooping() ? static_cast<int>(std::floor(from / len)) : 0;
    // With a length of 2, a step from 1.5 to 4.5 covers loops 0 to 2, so an event at 0.5 is due
    // twice, at 2.5 and 4.5. The cap bounds the work of a huge step.
    const int lastLoop =
        keep->isLooping() ? std::min(static_cast<int>(std::floor(to / len)), firstLoop + 64) : 0;
    for (int loop = firstLoop; loop <= lastLoop; ++loop)
        for (const AnimationEvent& e : keep->events()) {
            const float at = static_cast<float>(loop) * len + std::min(e.time, len);
            // The start is exclusive after the first step, so an event exactly on a step boundary
            // fires once, not twice.
            if ((inclusive ? at >= from : at > from) && at <= to) due.push_back(&e);
        }
    // Cleared before the handlers run, so a handler that plays another clip does not have its
    // choice overwritten.
    if (finished) playing_ = -1;

    // A handler may destroy this component, so self is tested after each call before any member is
    // touched again.
    const Ref<Animation> self(this);
    for (const AnimationEvent* e : due) {
        if (e->callback) e->callback(*gameObject());
        if (!self) return;
        OnAnimationEvent.Invoke(*e);
        if (!self) return;
    }
}

}  // namespace engine
