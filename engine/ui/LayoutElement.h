#pragma once
// Per-element overrides of the sizes a layout group uses, and the switch that takes an element
// out of its parent's layout altogether.

#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Layout settings of one element; a negative size means "not set" (the element's graphic or
/// layout group decides). Read by the parent's layout group at every layout pass; each setter
/// tells the canvas to lay out again.
class LayoutElement final : public UIBehaviour {
public:
    /// The parent's layout group skips this element (neither placed nor counted).
    bool ignoreLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool value);
    /// Smallest width / height, canvas units.
    float minWidth() const { return minWidth_; }
    void SetMinWidth(float value);
    float minHeight() const { return minHeight_; }
    void SetMinHeight(float value);
    /// Width / height the element would like, canvas units.
    float preferredWidth() const { return preferredWidth_; }
    void SetPreferredWidth(float value);
    float preferredHeight() const { return preferredHeight_; }
    void SetPreferredHeight(float value);
    /// Relative share of the space left over after preferred sizes.
    float flexibleWidth() const { return flexibleWidth_; }
    void SetFlexibleWidth(float value);
    float flexibleHeight() const { return flexibleHeight_; }
    void SetFlexibleHeight(float value);

    /// True when enabled on an active object and set to be ignored.
    bool IgnoresLayout() const { return ignoreLayout_ && isActiveAndEnabled(); }

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    /// Sets `field` and tells the canvas above when the value changed.
    template <typename T>
    void Set(T& field, T value);
    void Changed();

    bool ignoreLayout_ = false;
    float minWidth_ = -1.0f;
    float minHeight_ = -1.0f;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
    float flexibleWidth_ = -1.0f;
    float flexibleHeight_ = -1.0f;
};

}  // namespace engine
