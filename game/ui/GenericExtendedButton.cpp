/*
 * Combines the squash with the standard colour transition and a disabled overlay.
 */
#include "game/ui/GenericExtendedButton.h"

#include "engine/scene/GameObject.h"

namespace game {

void GenericExtendedButton::OnAwake() {
    GenericButton::OnAwake();
    if (engine::GameObject* overlay = deactiveImage.Get()) overlay->SetActive(false);
}

void GenericExtendedButton::DoStateTransition(SelectionState state, bool instant) {
    SetSquashTarget(state, instant);
    // Calls Selectable directly, because GenericButton's own override sets only the squash and
    // would leave the colours unchanged.
    engine::Selectable::DoStateTransition(state, instant);
    if (engine::GameObject* overlay = deactiveImage.Get())
        overlay->SetActive(state == SelectionState::Disabled);
}

}  // namespace game
