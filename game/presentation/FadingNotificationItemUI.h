#pragma once
// A floating UI text: rises on the canvas and fades out with its canvas group.

#include "engine/core/Object.h"
#include "game/presentation/FadingNotificationItemBase.h"

namespace engine {
class TemplateRegistry;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

/// Canvas notification item.
class FadingNotificationItemUI final : public FadingNotificationItemBase {
public:
    /// The text drawn (found on the object when unset).
    engine::Ref<engine::Text> text;
    /// The group faded (found on the object when unset).
    engine::Ref<engine::CanvasGroup> canvasGroup;

    FadingNotificationCreator::CreationSpace Space() const override {
        return FadingNotificationCreator::CreationSpace::UI;
    }
    /// Group alpha 1 - m, anchored position from + (to - from) m (x and y).
    void OnUpdate(float motionFactor) override;
    /// Sets the text and places the item at its start point (anchored position).
    void PostStartNotification(const std::string& value) override;

    /// Registers a template named `name`: an object with the text pieces and this item.
    static void RegisterTemplate(engine::TemplateRegistry& templates, const char* name);

    void Awake() override;

private:
    engine::Ref<engine::RectTransform> _rectTransform;
};

}  // namespace game
