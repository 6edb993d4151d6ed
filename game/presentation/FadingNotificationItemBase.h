#pragma once
// A floating text item: moves from a start to an end point along a motion curve over a fixed
// duration, then reports completion and goes idle (inactive) for reuse.

#include "engine/render/AnimationCurve.h"
#include "engine/scene/Component.h"
#include "game/presentation/FadingNotificationCreator.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>

namespace game {

/// Base of world and UI notification items. An item is alive while its object is active.
class FadingNotificationItemBase : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    FadingNotificationItemBase() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Maps elapsed time (0..1 of motionDuration) to motion (0..1).
    engine::AnimationCurve motionCurve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// Length of the motion, seconds of game time.
    float motionDuration = 1.0f;

    /// The space this item shows in.
    virtual FadingNotificationCreator::CreationSpace Space() const = 0;
    /// Applies a motion factor, 0 at the start point and 1 at the end.
    virtual void OnUpdate(float motionFactor) = 0;
    /// Sets the text and places the item at its start point.
    virtual void PostStartNotification(const std::string& text) = 0;

    /// Stores the motion and the callback, stamps the start time (now) and shows the text.
    void StartNotification(const std::string& text, const glm::vec3& from, const glm::vec3& to,
                           std::function<void()> onComplete, bool reverseDirection);
    /// True while the item's object is active.
    bool IsAlive() const;
    /// Deactivates the item without running its callback.
    void Collect();

    void Update() override;

protected:
    glm::vec3 _from{0.0f};
    glm::vec3 _to{0.0f};
    float _startTime = 0.0f;
    std::function<void()> _onComplete;
    bool _reverseDirection = false;
};

}  // namespace game
