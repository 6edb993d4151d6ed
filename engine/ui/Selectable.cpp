/*
 * Keeps a control's visual state in step with the pointer, the selection and its interactability.
 * Each handler updates its own flag and then asks for a re-evaluation, which derives the state
 * afresh from all the flags and runs the transition if it changed. Enabling rebuilds the flags
 * from the event system and the canvas groups; disabling clears them and shows the normal state
 * directly.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (value == interactable_) return;
    interactable_ = value;
    EventSystem* es = EventSystem::current();
    // The flag is already cleared here, so a state computed while the selection is being dropped
    // comes out as Disabled.
    if (!value && es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::Resolve(gameObject()).interactable;
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (es) es->SetSelectedGameObject(gameObject());
}

Selectable::SelectionState Selectable::ComputeState() const {
    // The order is the priority. A pressed control whose pointer slides off falls to Selected if
    // it holds the selection, otherwise to Normal.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (IsPressed()) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    if (!IsActive()) return;
    const SelectionState next = ComputeState();
    if (next == state_ && !instant) return;
    // Stored before the call so that an override reading currentSelectionState() gets the new
    // state.
    state_ = next;
    DoStateTransition(state_, instant);
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    glm::vec4 c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha too: 0.5 turns a disabled alpha of 0.502 into 0.251.
    g->SetTintColor(c * colors.colorMultiplier);
}

void Selectable::NotifyGroupsAllow(bool allow) {
    // `groupsAllow_` only detects a change; ComputeState resolves the groups itself.
    if (allow == groupsAllow_) return;
    groupsAllow_ = allow;
    EvaluateAndTransition(false);
}

void Selectable::OnEnable() {
    Canvas::MarkLayoutChanged(transform());  // the canvas lists its usable selectables
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    EventSystem* es = EventSystem::current();
    hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
    pointerDown_ = false;
    groupsAllow_ = CanvasGroup::Resolve(gameObject()).interactable;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    Canvas::MarkLayoutChanged(transform());
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    pressWasUsable_ = false;
    state_ = SelectionState::Normal;
    DoStateTransition(state_, true);
}

void Selectable::OnDestroy() {
    onPointerDown.Clear();
    onPointerUp.Clear();
}

void Selectable::OnPointerDown(PointerEventData&) {
    const bool usable = IsInteractable();
    if (usable) Select();
    pointerDown_ = true;
    // Remembers how the press began, so its release is reported even if the control stops being
    // interactable meanwhile. Disabling the control clears this and drops the report.
    pressWasUsable_ = usable;
    EvaluateAndTransition(false);
    if (usable) onPointerDown.Invoke();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    EvaluateAndTransition(false);
    if (!pressWasUsable_) return;
    // Cleared before the listeners run, so a release arriving from inside one does not raise the
    // event twice.
    pressWasUsable_ = false;
    onPointerUp.Invoke();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

}  // namespace engine
