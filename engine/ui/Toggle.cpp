/*
 * Setters and clicks all end in Set, which stores the value and updates the checkmark before
 * raising the event, so listeners already see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    const bool changed = value != isOn_;
    isOn_ = value;
    ShowGraphic();  // also when unchanged: the checkmark may have been assigned since
    if (changed && notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    Graphic* g = graphic.Get();
    if (!g) return;
    // Only the tint's alpha is switched; its red, green and blue survive being off.
    glm::vec4 tint = g->tintColor();
    tint.w = isOn_ ? 1.0f : 0.0f;
    g->SetTintColor(tint);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::OnDestroy() {
    onValueChanged.Clear();
    Selectable::OnDestroy();
}

}  // namespace engine
