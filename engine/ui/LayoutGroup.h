#pragma once
// Horizontal and vertical layout groups: place the active children of an element in a row or
// a column, with padding, spacing, alignment, optional control of the children's sizes and
// optional expansion into the free space. Children with an ignoring LayoutElement keep their
// own rects. The group works during the canvas layout pass; a nested group reports its own
// min / preferred / flexible sizes to the group above it.

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/core/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

namespace engine {

class RectTransform;

/// Space kept free inside a group's rect, canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    bool operator==(const RectOffset&) const = default;
    /// left + right.
    float horizontal() const { return left + right; }
    /// top + bottom.
    float vertical() const { return top + bottom; }
};

/// Shared row/column layout; use HorizontalLayoutGroup or VerticalLayoutGroup.
class LayoutGroup : public UIBehaviour {
public:
    /// Space between the rect's edges and the children.
    const RectOffset& padding() const { return padding_; }
    void SetPadding(const RectOffset& value);
    /// Gap between neighbouring children, canvas units.
    float spacing() const { return spacing_; }
    void SetSpacing(float value);
    /// Where the children sit when they do not fill the rect.
    TextAnchor childAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor value);
    /// The group sets the children's width / height from their layout sizes; otherwise it only
    /// positions them and uses their current size.
    bool childControlWidth() const { return childControlWidth_; }
    void SetChildControlWidth(bool value);
    bool childControlHeight() const { return childControlHeight_; }
    void SetChildControlHeight(bool value);
    /// Children share the free space (each counts as flexible at least 1).
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void SetChildForceExpandWidth(bool value);
    bool childForceExpandHeight() const { return childForceExpandHeight_; }
    void SetChildForceExpandHeight(bool value);

    /// True for a column.
    bool isVertical() const { return vertical_; }

    /// The group's own sizes as a layout element, for the group above it.
    LayoutSizes GetGroupSizes(int axis);
    /// Places the children in the group's current rect. Called by the layout pass.
    void SetLayout();

    /// Starts a new layout pass: sizes computed in earlier passes count as stale.
    static void BeginPass();
    /// The sizes a group gives to a child along an axis: its graphic's and layout group's
    /// sizes, overridden by its LayoutElement; preferred is never below min.
    static LayoutSizes GetElementSizes(RectTransform* child, int axis);

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    struct Child {
        RectTransform* rect;
        LayoutSizes sizes[2];
    };

    void CollectChildren();
    void Calculate();
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    LayoutSizes ChildSizes(RectTransform* child, int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;

    /// Tells the canvas above that the layout changed.
    template <typename T>
    void Set(T& field, const T& value);
    void Changed();

    RectOffset padding_;
    float spacing_ = 0.0f;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    bool childControlWidth_ = true;
    bool childControlHeight_ = true;
    bool childForceExpandWidth_ = true;
    bool childForceExpandHeight_ = true;
    bool vertical_;
    unsigned calculatedPass_ = 0;
    // Children and their sizes, collected once per pass (sizes depend on properties only, not
    // on rects, so they hold for the whole pass).
    std::vector<Child> children_;
    LayoutSizes totals_[2];
    Rect ownRect_;  // the group's rect while it places its children
};

}  // namespace engine
