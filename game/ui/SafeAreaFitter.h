#pragma once
// Keeps a UI element on the screen's safe area: the part a notch, a camera cut-out or rounded
// corners leave free. Its anchors follow the safe area as fractions of the screen and its
// offsets stay zero, so everything laid out inside it stays readable and reachable.

#include "engine/ui/UIBehaviour.h"

namespace game {

/// Fits its RectTransform to the input service's safe area every frame (the area may change
/// with a rotation or a resized window). Put it on a full-screen element of a canvas.
class SafeAreaFitter final : public engine::UIBehaviour {
public:
    /// Asks for the per-frame callbacks it overrides.
    SafeAreaFitter() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Fits the rect now.
    void Apply();
    /// Fits the rect before the frame's layout.
    void Update() override;

protected:
    void OnEnable() override;
};

}  // namespace game
