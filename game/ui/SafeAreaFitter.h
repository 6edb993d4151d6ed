#pragma once
// Keeps a UI element on the screen's safe area: the part a notch, a camera cut-out or rounded
// corners leave free. Its anchors follow the safe area as fractions of the screen and its
// offsets stay zero, so everything laid out inside it stays readable and reachable.

#include "engine/input/InputTypes.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec2.hpp>

namespace engine {
class Input;
}  // namespace engine

namespace game {

/// Fits its RectTransform to the input service's safe area (the area may change with a
/// rotation or a resized window). Looks every frame, and refits only when the screen, the safe
/// area or the rect itself changed. Put it on a full-screen element of a canvas.
class SafeAreaFitter final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    SafeAreaFitter() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Fits the rect now.
    void Apply();
    /// Refits the rect before the frame's layout when the screen, the safe area or the rect's
    /// anchors or offsets changed since the last fit.
    void Update() override;

protected:
    void OnEnable() override;

private:
    bool Unchanged(const engine::Input* input) const;

    // What the last fit read and set.
    bool fitted_ = false;
    const engine::Input* fittedInput_ = nullptr;
    int fittedWidth_ = 0;
    int fittedHeight_ = 0;
    engine::ScreenRect fittedSafeArea_;
    glm::vec2 fittedAnchorMin_{0.0f};
    glm::vec2 fittedAnchorMax_{1.0f};
};

}  // namespace game
