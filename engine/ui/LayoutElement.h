#pragma once
// Per-element overrides of the sizes a layout group uses, and the switch that takes an element
// out of its parent's layout altogether.

#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Layout settings of one element; a negative size means "not set" (the element's graphic or
/// layout group decides). Read by the parent's layout group at every layout pass.
class LayoutElement final : public UIBehaviour {
public:
    /// The parent's layout group skips this element (neither placed nor counted).
    bool ignoreLayout = false;
    /// Smallest width / height, canvas units.
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    /// Width / height the element would like, canvas units.
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    /// Relative share of the space left over after preferred sizes.
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    /// True when enabled on an active object and set to be ignored.
    bool IgnoresLayout() const { return ignoreLayout && isActiveAndEnabled(); }
};

}  // namespace engine
