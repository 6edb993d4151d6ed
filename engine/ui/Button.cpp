/*
 * Passes usable clicks to onClick and drops its listeners before the Selectable teardown runs.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnDestroy() {
    onClick.Clear();
    Selectable::OnDestroy();
}

}  // namespace engine
