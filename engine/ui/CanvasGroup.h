#pragma once
// Alpha, interaction and pointer blocking for a whole UI subtree. Values combine down the
// hierarchy: alphas multiply, and interactable / blocksRaycasts hold only when every group
// above allows them, up to and including the first group that ignores its parents.

#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

/// The combined effect of every canvas group above an element.
struct CanvasGroupState {
    float alpha = 1.0f;          ///< product of the alphas, 0..1
    bool interactable = true;    ///< selectables below may be used
    bool blocksRaycasts = true;  ///< graphics below take pointer hits
};

/// Groups the UI elements below it for fading and input.
class CanvasGroup final : public UIBehaviour {
public:
    /// Opacity of the subtree, 0..1.
    float alpha() const { return alpha_; }
    /// Sets the opacity; clamped to 0..1, a non-finite value is logged and ignored.
    void SetAlpha(float value);
    /// Whether selectables below may be used. A non-interactable group still blocks the ray.
    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    /// Whether graphics below take pointer hits; false lets the pointer through to what is behind.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value);
    /// When true, groups above this one have no effect on this subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value);

    /// This group applied on top of the state inherited from above.
    CanvasGroupState Combine(const CanvasGroupState& inherited) const;
    /// The state of every active, enabled group at or above `go`, walking up the hierarchy.
    static CanvasGroupState Resolve(const GameObject* go);

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    /// Tells the canvas below (or, above every canvas, all of them) to lay out again.
    template <typename T>
    void Set(T& field, const T& value);
    void Changed();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine
