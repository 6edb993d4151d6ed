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

    /// Line height of the template's text, world units: a money text reads at the runner's
    /// camera distances and stays well narrower than the view at the close pre-ending framing.
    static constexpr float kFontSize = 0.7f;

    /// Registers a template named `name`: an object with the text pieces (kFontSize) and this
    /// item.
    static void RegisterTemplate(engine::TemplateRegistry& templates, const char* name);

    void Awake() override;

private:
    engine::Ref<engine::Camera> _mainCamera;
};

}  // namespace game
