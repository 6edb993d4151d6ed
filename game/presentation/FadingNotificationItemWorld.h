#pragma once
// A floating 3D text: rises in the scene, fades out and keeps facing the main camera.

#include "engine/core/Object.h"
#include "game/presentation/FadingNotificationItemBase.h"

namespace engine {
class TemplateRegistry;
class Camera;
class TextMesh3D;
}  // namespace engine

namespace game {

/// World-space notification item.
class FadingNotificationItemWorld final : public FadingNotificationItemBase {
public:
    /// The text drawn (found on the object when unset).
    engine::Ref<engine::TextMesh3D> text;

    FadingNotificationCreator::CreationSpace Space() const override {
        return FadingNotificationCreator::CreationSpace::World;
    }
    /// Alpha 1 - m, position from + (to - from) m, x scale 1, turned to the camera's pitch
    /// (and half a turn about y with reverseDirection, to be read from behind).
    void OnUpdate(float motionFactor) override;
    /// Sets the text and places the item at its start point.
    void PostStartNotification(const std::string& value) override;

    /// When positive, the text's line height is kept at this share of the view's height at the
    /// text's distance from the main camera, so it reads the same under the far runner framing
    /// and the close pre-ending one, and never outgrows the screen as the camera closes in.
    /// Zero keeps the text's own font size.
    float viewHeightShare = 0.0f;

    /// The game's share of the view height per line (about 43 pixels of a 960-pixel view).
    static constexpr float kGameViewHeightShare = 0.045f;
    /// The game's seconds of rise and fade: short enough that a runner at full speed does not
    /// overtake its text before it has faded.
    static constexpr float kGameMotionDuration = 0.6f;

    /// Line height, world units, that makes a text at `position` take `share` of the view
    /// height of `camera`; 0 when the point is not in front of it.
    static float FontSizeForViewShare(const engine::Camera& camera, const glm::vec3& position,
                                      float share);

    /// Registers a template named `name`: an object with the text pieces and this item, with
    /// the given viewHeightShare and motionDuration (by default a fixed-size text and 1 s).
    static void RegisterTemplate(engine::TemplateRegistry& templates, const char* name,
                                 float viewHeightShare = 0.0f, float motionDuration = 1.0f);

    void Awake() override;

private:
    void FitToView();

    engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace game
