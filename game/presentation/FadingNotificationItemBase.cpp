#include "game/presentation/FadingNotificationItemBase.h"

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <utility>

namespace game {

void FadingNotificationItemBase::StartNotification(const std::string& text, const glm::vec3& from,
                                                   const glm::vec3& to,
                                                   std::function<void()> onComplete,
                                                   bool reverseDirection) {
    _from = from;
    _to = to;
    _startTime = static_cast<float>(engine::Time::Current().time);
    _onComplete = std::move(onComplete);
    _reverseDirection = reverseDirection;
    PostStartNotification(text);
}

bool FadingNotificationItemBase::IsAlive() const {
    return gameObject()->activeSelf();
}

void FadingNotificationItemBase::Collect() {
    _onComplete = nullptr;
    gameObject()->SetActive(false);
}

void FadingNotificationItemBase::Update() {
    const float elapsed = static_cast<float>(engine::Time::Current().time) - _startTime;
    // A zero duration would divide by zero: such an item is done on its first update.
    if (motionDuration <= 0.0f || elapsed > motionDuration) {
        // Taken out first: the callback may show a new notification, which must not find
        // this item's old callback.
        auto done = std::move(_onComplete);
        _onComplete = nullptr;
        if (done) done();
        gameObject()->SetActive(false);
        return;
    }
    const float t = std::clamp(elapsed / motionDuration, 0.0f, 1.0f);
    OnUpdate(std::clamp(motionCurve.Evaluate(t), 0.0f, 1.0f));
}

}  // namespace game
