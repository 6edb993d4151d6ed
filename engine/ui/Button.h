#pragma once
// A push button: a click (press and release over the button) raises onClick while the button
// is usable.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// A clickable control.
class Button : public Selectable, public IPointerClickHandler {
public:
    /// Raised on each click while the button is active and interactable.
    Event<> onClick;

    /// A click: raises onClick when the button is active and interactable.
    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnDestroy() override;
};

}  // namespace engine
