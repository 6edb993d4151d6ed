#pragma once
// Base of every UI component: makes sure the object has a RectTransform and registers the
// component with it, so the canvas layout pass finds its canvas groups, graphics, layout
// groups and selectables without a per-frame component search.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {

class RectTransform;

/// A component that lives on a UI element.
class UIBehaviour : public Component {
public:
    /// The element's RectTransform (added if the object has none yet). Never null.
    RectTransform* rectTransform() const;
    /// True when enabled and active in the hierarchy.
    bool IsActive() const { return isActiveAndEnabled(); }

    /// Registers with the RectTransform, then runs OnAwake. Final so that no subclass can skip
    /// the registration; put start-up code in OnAwake.
    void Awake() final;

protected:
    /// Start-up of the subclass, run once from Awake after the registration.
    virtual void OnAwake() {}

private:
    mutable Ref<RectTransform> rect_;
};

}  // namespace engine
