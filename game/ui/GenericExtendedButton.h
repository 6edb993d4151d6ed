#pragma once
// A squashing button that also keeps the standard colour transition, and shows an overlay
// image while it cannot be used.

#include "engine/core/Object.h"
#include "game/ui/GenericButton.h"

namespace engine {
class GameObject;
}

namespace game {

/// GenericButton with the colour transition and a disabled overlay.
class GenericExtendedButton final : public GenericButton {
public:
    /// Overlay shown exactly while the button is disabled (hidden at creation).
    engine::Ref<engine::GameObject> deactiveImage;

protected:
    void OnAwake() override;
    void DoStateTransition(SelectionState state, bool instant) override;
};

}  // namespace game
