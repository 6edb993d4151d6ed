/*
 * Forwards tween requests to whichever TweenManager is current at the moment of the call. Nothing
 * is cached here: the forwarding methods ask Manager again, so calls follow a change of current
 * world. A null from Manager has already been logged, and the method then just picks its fallback
 * result.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenManager* Tweens::Manager(const char* caller) {
    TweenManager* m = TweenManager::Current();
    if (!m) Log::Error("{}: the current world has no TweenManager; nothing happens", caller);
    return m;
}

Tween Tweens::Create(TweenDef def) {
    // def.what is read before the move below, so the error names the shortcut that built the
    // definition, such as DOFade, instead of Create.
    TweenManager* m = Manager(def.what);
    return m ? m->Create(std::move(def)) : Tween();
}

engine::Sequence Tweens::Sequence() {
    TweenManager* m = Manager("Tweens::Sequence");
    return m ? m->CreateSequence() : engine::Sequence();
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
    TweenManager* m = Manager("Tweens::DelayedCall");
    // Without a manager the callback is destroyed unrun, so code waiting for it never continues.
    return m ? m->DelayedCall(seconds, std::move(callback), ignoreTimeScale) : Tween();
}

int Tweens::Kill(const TweenId& id, bool complete) {
    TweenManager* m = Manager("Tweens::Kill");
    return m ? m->Kill(id, complete) : 0;
}

int Tweens::Kill(const Object* target, bool complete) {
    TweenManager* m = Manager("Tweens::Kill");
    return m ? m->Kill(target, complete) : 0;
}

int Tweens::KillTarget(const void* target, bool complete) {
    TweenManager* m = Manager("Tweens::KillTarget");
    return m ? m->KillTarget(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* m = Manager("Tweens::KillAll");
    return m ? m->KillAll(complete) : 0;
}

int Tweens::Complete(const TweenId& id, bool withCallbacks) {
    TweenManager* m = Manager("Tweens::Complete");
    return m ? m->Complete(id, withCallbacks) : 0;
}

int Tweens::Complete(const Object* target, bool withCallbacks) {
    TweenManager* m = Manager("Tweens::Complete");
    return m ? m->Complete(target, withCallbacks) : 0;
}

bool Tweens::IsTweening(const TweenId& id, bool alsoPlaying) {
    TweenManager* m = Manager("Tweens::IsTweening");
    // No manager reads as not tweening, though this query still logs the error.
    return m && m->IsTweening(id, alsoPlaying);
}

bool Tweens::IsTweening(const Object* target, bool alsoPlaying) {
    TweenManager* m = Manager("Tweens::IsTweening");
    return m && m->IsTweening(target, alsoPlaying);
}

void Tweens::SetTweensCapacity(int tweens, int sequences) {
    // The request is not kept here: a manager that becomes current later is not told of it.
    if (TweenManager* m = Manager("Tweens::SetTweensCapacity"))
        m->SetTweensCapacity(tweens, sequences);
}

}  // namespace engine
