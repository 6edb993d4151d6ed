#pragma once
// An on/off switch: a click flips isOn and raises onValueChanged; the checkmark graphic is
// shown while on.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

/// A control with an on/off value.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// The checkmark, visible while on (refreshed on enable and by every SetIsOn call).
    Ref<Graphic> graphic;
    /// Raised with the new value whenever isOn changes through SetIsOn or a click.
    Event<bool> onValueChanged;

    /// The current value.
    bool isOn() const { return isOn_; }
    /// Sets the value; raises onValueChanged only when it changes.
    void SetIsOn(bool value);
    /// Sets the value without raising onValueChanged.
    void SetIsOnWithoutNotify(bool value);

    /// A click: flips isOn when the toggle is active and interactable.
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Set(bool value, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
};

}  // namespace engine
