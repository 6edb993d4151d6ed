#pragma once
// Base of the UI controls a pointer can use (buttons, toggles): the interactable flag, the
// visual state (normal, highlighted, pressed, selected, disabled) and its transition. A
// control is usable only when it is interactable itself and every canvas group above allows
// interaction.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec4.hpp>

namespace engine {

class Graphic;

/// Colours of the ColorTint transition, multiplied with the target graphic's colour.
struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    glm::vec4 pressedColor{0.7843f, 0.7843f, 0.7843f, 1.0f};
    glm::vec4 selectedColor{0.9608f, 0.9608f, 0.9608f, 1.0f};
    glm::vec4 disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
    /// Multiplies every colour above.
    float colorMultiplier = 1.0f;
};

/// A UI control that reacts to the pointer.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    /// Visual state, derived from interactability, the pointer and the selection.
    enum class SelectionState {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Selected = 3,
        Disabled = 4
    };
    /// What the base class does on a state change.
    enum class Transition { None = 0, ColorTint = 1 };

    /// Base state transition.
    Transition transition = Transition::ColorTint;
    /// Colours of the ColorTint transition.
    ColorBlock colors;
    /// Graphic the ColorTint transition tints (the graphic on this object when not set).
    Ref<Graphic> targetGraphic;

    /// Raised when a press starts on this control while it is usable.
    Event<> onPointerDown;
    /// Raised when a press this control took while usable ends, wherever the pointer is.
    Event<> onPointerUp;

    /// The control's own interactable flag.
    bool interactable() const { return interactable_; }
    /// Sets the own flag and updates the visual state.
    void SetInteractable(bool value);
    /// True when the own flag is set and every canvas group above allows interaction.
    bool IsInteractable() const;
    /// The current visual state.
    SelectionState currentSelectionState() const { return state_; }
    /// True while a press on this control is held with the pointer over it.
    bool IsPressed() const { return IsActive() && pointerDown_ && pointerInside_; }
    /// True while this is the event system's selected object.
    bool IsSelected() const { return hasSelection_; }
    /// Makes this the event system's selected object.
    void Select();

    /// Press: selects the control when usable and shows the pressed state.
    void OnPointerDown(PointerEventData& data) override;
    /// End of the press, wherever the pointer is.
    void OnPointerUp(PointerEventData& data) override;
    /// The pointer moved over the control (highlight; pressed again while held).
    void OnPointerEnter(PointerEventData& data) override;
    /// The pointer left the control.
    void OnPointerExit(PointerEventData& data) override;
    /// This became the selected object.
    virtual void OnSelect();
    /// This stopped being the selected object.
    virtual void OnDeselect();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Shows a state. Runs on every state change, and with instant = true when the control is
    /// enabled, disabled or set up; overrides replace the colour tint (call the base to keep it).
    virtual void DoStateTransition(SelectionState state, bool instant);
    /// Recomputes the state and runs DoStateTransition when it changed (always when instant).
    void EvaluateAndTransition(bool instant);

private:
    friend class Canvas;

    SelectionState ComputeState() const;
    /// Called by the layout pass with what the canvas groups above allow now.
    void NotifyGroupsAllow(bool allow);

    bool interactable_ = true;
    bool groupsAllow_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    bool hasSelection_ = false;
    bool pressWasUsable_ = false;
    SelectionState state_ = SelectionState::Normal;
};

}  // namespace engine
