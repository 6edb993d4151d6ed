/*
 * Measures the children of a row or column, sums their sizes for the group above, and then
 * positions them inside the group's rect. Measuring runs upwards: GetGroupSizes calls Calculate,
 * which asks GetElementSizes about each collected child, and that calls GetGroupSizes on a nested
 * group. Placing uses the same cached results: SetLayout reads the group's rect, then handles x
 * and y separately. A pass counter shared by all groups decides whether the cache still holds, so
 * BeginPass has to run before a pass that should see new properties. Setters only notify the
 * canvas.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {

// Starts at 1 while a new group's calculatedPass_ is 0, so a group that was never measured counts
// as stale even before the first BeginPass.
unsigned& CurrentPass() {
    static unsigned pass = 1;
    return pass;
}

// Clamp that tolerates lo > hi the way the layout rules expect (lo wins), unlike std::clamp.
float ClampLoose(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

// One size property by priority: a LayoutElement's value (when set) beats the graphic's and
// the layout group's, which combine by taking the larger; nobody setting it gives 0.
struct Property {
    float value = 0.0f;
    int priority = -1;
    void Offer(float v, int p) {
        // A negative size means "not set" and leaves the property alone. Zero is a real value: a
        // LayoutElement offering 0 at priority 1 replaces a graphic's 80.
        if (v < 0.0f) return;
        if (p > priority) {
            value = v;
            priority = p;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
};

}  // namespace

// Leaves calculatedPass_ as it is, so child sizes and totals already computed in this pass stay in
// use until BeginPass advances the counter.
void LayoutGroup::Changed() {
    Canvas::MarkLayoutChanged(transform());
}

// The equality test keeps a repeated assignment of the same value from requesting another layout.
template <typename T>
void LayoutGroup::Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
}

void LayoutGroup::SetPadding(const RectOffset& value) {
    Set(padding_, value);
}

void LayoutGroup::SetSpacing(float value) {
    Set(spacing_, value);
}

void LayoutGroup::SetChildAlignment(TextAnchor value) {
    Set(childAlignment_, value);
}

void LayoutGroup::SetChildControlWidth(bool value) {
    Set(childControlWidth_, value);
}

void LayoutGroup::SetChildControlHeight(bool value) {
    Set(childControlHeight_, value);
}

void LayoutGroup::SetChildForceExpandWidth(bool value) {
    Set(childForceExpandWidth_, value);
}

void LayoutGroup::SetChildForceExpandHeight(bool value) {
    Set(childForceExpandHeight_, value);
}

void LayoutGroup::BeginPass() {
    ++CurrentPass();
}

LayoutSizes LayoutGroup::GetElementSizes(RectTransform* child, int axis) {
    Property min, preferred, flexible;
    auto offer = [&](const LayoutSizes& s, int priority) {
        min.Offer(s.min, priority);
        preferred.Offer(s.preferred, priority);
        flexible.Offer(s.flexible, priority);
    };
    if (Graphic* g = child->graphic(); g && g->isActiveAndEnabled())
        offer(g->GetLayoutSizes(axis), 0);
    // A nested group measures its own children here, so the recursion goes down to the leaves; its
    // per-pass cache keeps repeated questions cheap.
    if (LayoutGroup* lg = child->layoutGroup(); lg && lg->isActiveAndEnabled())
        offer(lg->GetGroupSizes(axis), 0);
    if (LayoutElement* le = child->layoutElement(); le && le->isActiveAndEnabled()) {
        offer({axis == 0 ? le->minWidth() : le->minHeight(),
               axis == 0 ? le->preferredWidth() : le->preferredHeight(),
               axis == 0 ? le->flexibleWidth() : le->flexibleHeight()},
              1);
    }
    // With a min of 50 and a preferred of 30 the result is 50 for both, so the interpolation
    // between them in SetChildrenAlongAxis never runs backwards.
    return {min.value, std::max(min.value, preferred.value), flexible.value};
}

void LayoutGroup::CollectChildren() {
    // The list is rebuilt from scratch in child order, which is also the order of placement. Both
    // axes are measured now, because either total may be asked for first.
    children_.clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* go = t->GetChild(i)->gameObject();
        if (!go->activeInHierarchy() || go->isBeingDestroyed()) continue;
        RectTransform* rt = RectTransform::Find(go);
        if (!rt) continue;
        if (LayoutElement* le = rt->layoutElement(); le && le->IgnoresLayout()) continue;
        children_.push_back({rt, {ChildSizes(rt, 0), ChildSizes(rt, 1)}});
    }
}

void LayoutGroup::Calculate() {
    if (calculatedPass_ == CurrentPass()) return;
    calculatedPass_ = CurrentPass();
    CollectChildren();
    CalcAlongAxis(0);
    CalcAlongAxis(1);
}

LayoutSizes LayoutGroup::GetGroupSizes(int axis) {
    Calculate();
    return totals_[axis];
}

void LayoutGroup::SetLayout() {
    Calculate();
    ownRect_ = rectTransform()->rect();
    SetChildrenAlongAxis(0);
    SetChildrenAlongAxis(1);
}

LayoutSizes LayoutGroup::ChildSizes(RectTransform* child, int axis) const {
    const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool expand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    LayoutSizes s;
    if (control) {
        s = GetElementSizes(child, axis);
    } else {
        // An uncontrolled child cannot be resized, so its current size serves as both min and
        // preferred, and its own layout components are not consulted.
        s.min = s.preferred = child->sizeDelta()[axis];
        s.flexible = 0.0f;
    }
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

// Relies on the enum counting in rows of three from the upper left. Value 5 gives 5 % 3 = 2, so
// 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
float LayoutGroup::AlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    const float available = ownRect_.size()[axis];
    // A width of 200, padding of 10 on each side and 100 required leave 80; centred content starts
    // at 10 + 40 = 50. Content that is too large gives a negative surplus, so centring spreads the
    // overflow over both sides.
    const float surplus = available - (requiredWithoutPadding + pad);
    return (axis == 0 ? padding_.left : padding_.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::CalcAlongAxis(int axis) {
    const float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    // Across the flow (heights of a row) the largest child decides; along it, the sum.
    const bool across = vertical_ ^ (axis == 1);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
    for (const Child& child : children_) {
        const LayoutSizes& s = child.sizes[axis];
        if (across) {
            totalMin = std::max(s.min + pad, totalMin);
            totalPreferred = std::max(s.preferred + pad, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing_;
            totalPreferred += s.preferred + spacing_;
            totalFlexible += s.flexible;
        }
    }
    if (!across && !children_.empty()) {
        // The loop added one gap per child, but there is one gap fewer than children: three
        // children with a spacing of 5 need 10, not 15.
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totals_[axis] = {totalMin, std::max(totalMin, totalPreferred), totalFlexible};
}

namespace {

// Anchors the child to the parent's top-left corner and places it `pos` in from the left (x)
// or down from the top (y) with the given size along that axis.
void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    // Both anchors meet in one point, so sizeDelta is the actual size and the position below is
    // measured from the top-left corner.
    child->SetAnchorMin({0.0f, 1.0f});
    child->SetAnchorMax({0.0f, 1.0f});
    glm::vec2 delta = child->sizeDelta();
    delta[axis] = size;
    child->SetSizeDelta(delta);
    const glm::vec2 pivot = child->pivot();
    glm::vec2 p = child->anchoredPosition();
    // Positions refer to the pivot, and y grows upwards. With pos 10, size 40 and a centred pivot,
    // x becomes 30 and y becomes -30.
    p[axis] = axis == 0 ? pos + size * pivot.x : -pos - size * (1.0f - pivot.y);
    child->SetAnchoredPosition(p);
}

}  // namespace

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = ownRect_.size()[axis];
    const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
    const float pad = axis == 0 ? padding_.horizontal() : padding_.vertical();
    const float alignment = AlignmentOnAxis(axis);
    const bool across = vertical_ ^ (axis == 1);

    if (across) {
        const float inner = size - pad;
        for (const Child& c : children_) {
            RectTransform* child = c.rect;
            const LayoutSizes& s = c.sizes[axis];
            // With 180 available, a min of 20 and a preferred of 100, an inflexible child gets 100
            // and a flexible one 180. A min above the available space wins, and the child
            // overflows.
            const float required = ClampLoose(inner, s.min, s.flexible > 0.0f ? size : s.preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float own = child->sizeDelta()[axis];
                // The child keeps its own size and is aligned within the slot it would have
                // filled.
                SetChildAlongAxis(child, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }

    const LayoutSizes& total = totals_[axis];
    float pos = axis == 0 ? padding_.left : padding_.top;
    float perFlexible = 0.0f;
    const float surplus = size - total.preferred;
    if (surplus > 0.0f) {
        if (total.flexible == 0.0f) {
            // The totals include padding and StartOffset adds it again, hence the subtraction.
            pos = StartOffset(axis, total.preferred - pad);
        } else if (total.flexible > 0.0f) {
            // A surplus of 120 over flexible values 1 and 2 gives 40 per unit, so the children
            // grow by 40 and 80.
            perFlexible = surplus / total.flexible;
        }
    }
    // Between the total min and preferred sizes every child shrinks by the same fraction.
    float minMaxLerp = 0.0f;
    // The test avoids dividing by zero. With totals of 100 and 200 and a size of 150 the factor is
    // 0.5, so a child with min 20 and preferred 60 gets 40. Below the total min the children keep
    // their min and overflow.
    if (total.min != total.preferred)
        minMaxLerp = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    for (const Child& c : children_) {
        RectTransform* child = c.rect;
        const LayoutSizes& s = c.sizes[axis];
        const float childSize =
            s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * perFlexible;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            const float own = child->sizeDelta()[axis];
            SetChildAlongAxis(child, axis, pos + (childSize - own) * alignment, own);
        }
        // Advances by the slot, not by an uncontrolled child's own size, so a child that differs
        // from its slot does not shift its neighbours.
        pos += childSize + spacing_;
    }
}

}  // namespace engine
