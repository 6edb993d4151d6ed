/*
 * Turns anchors, pivot, anchored position and size delta into a local rectangle and writes the
 * resulting x and y to the object's Transform. Setters store a value, mark the element dirty and
 * notify the canvas; the work happens in Recompute, reached through EnsureUpToDate, which handles
 * ancestors first because a child reads its parent's cached rect directly. lastWritten_ remembers
 * the position last given to the Transform, so any difference found later is taken as a move by
 * other code and added to the anchored position. Hit tests use a cached inverse of the world
 * matrix, keyed by the Transform's change stamp.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Selectable.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace engine {
namespace {

bool Finite(glm::vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Setters take outside values (tuning, tweens); a NaN would poison every rect below it.
bool CheckFinite(const RectTransform* rt, glm::vec2 v, const char* what) {
    // A NaN compares unequal to everything, so it passes the setters' "unchanged" test and is
    // caught here; the old value then stays in force.
    if (Finite(v)) return true;
    Log::Error("RectTransform '{}': ignored a non-finite {}", rt->gameObject()->name(), what);
    return false;
}

}  // namespace

RectTransform* RectTransform::Find(const GameObject* go) {
    if (!go) return nullptr;
    // RectTransform is final, so comparing the dynamic type is exact and much cheaper than a
    // dynamic_cast; the layout pass does this for every element every frame. The Transform is
    // always an object's first component, so the search starts after it.
    const auto& comps = go->components();
    for (std::size_t i = 1; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        // The destroyed check lets a search pass over a component that is going away and find its
        // replacement.
        if (typeid(*c) == typeid(RectTransform) && !c->IsDestroyed())
            return static_cast<RectTransform*>(c);
    }
    return nullptr;
}

RectTransform* RectTransform::Of(GameObject* go) {
    if (!go) return nullptr;
    if (RectTransform* r = Find(go)) return r;
    return go->AddComponent<RectTransform>();
}

// Only reports the duplicate; both components stay on the object, and Find returns the first live
// one in component order.
void RectTransform::Awake() {
    for (const auto& c : gameObject()->components()) {
        if (c.get() != this && typeid(*c) == typeid(RectTransform)) {
            Log::Error(
                "GameObject '{}' has two RectTransforms; use RectTransform::Of to get the one "
                "its UI components added",
                gameObject()->name());
            break;
        }
    }
}

void RectTransform::Register(UIBehaviour* b) {
    auto slot = [&](auto& ref, auto* typed, const char* kind) {
        if (!typed) return;
        // Get gives nullptr once the earlier component is destroyed, so a replacement can take the
        // slot. Registering the same component twice changes nothing.
        if (ref.Get() && ref.Get() != typed) {
            Log::Warning("GameObject '{}' has a second {}; the layout pass uses the first",
                         gameObject()->name(), kind);
            return;
        }
        ref = typed;
    };
    slot(canvas_, dynamic_cast<Canvas*>(b), "Canvas");
    slot(group_, dynamic_cast<CanvasGroup*>(b), "CanvasGroup");
    slot(graphic_, dynamic_cast<Graphic*>(b), "Graphic");
    slot(layoutGroup_, dynamic_cast<LayoutGroup*>(b), "LayoutGroup");
    slot(layoutElement_, dynamic_cast<LayoutElement*>(b), "LayoutElement");
    slot(selectable_, dynamic_cast<Selectable*>(b), "Selectable");
}

Canvas* RectTransform::ownCanvas() const {
    return canvas_.Get();
}
CanvasGroup* RectTransform::canvasGroup() const {
    return group_.Get();
}
Graphic* RectTransform::graphic() const {
    return graphic_.Get();
}
LayoutGroup* RectTransform::layoutGroup() const {
    return layoutGroup_.Get();
}
LayoutElement* RectTransform::layoutElement() const {
    return layoutElement_.Get();
}
Selectable* RectTransform::selectable() const {
    return selectable_.Get();
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    if (v == anchorMin_ || !CheckFinite(this, v, "anchorMin")) return;
    // Takes over a Transform move made since the last write before the rect changes, so that move
    // is kept as part of the anchored position.
    SyncExternalMove();
    anchorMin_ = v;
    Changed();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    if (v == anchorMax_ || !CheckFinite(this, v, "anchorMax")) return;
    SyncExternalMove();
    anchorMax_ = v;
    Changed();
}

void RectTransform::SetPivot(glm::vec2 v) {
    if (v == pivot_ || !CheckFinite(this, v, "pivot")) return;
    SyncExternalMove();
    pivot_ = v;
    Changed();
}

glm::vec2 RectTransform::anchoredPosition() const {
    // A Transform move since the last layout counts at once, without waiting for the pass.
    if (!hasWritten_ || drivenByCanvas_) return anchoredPosition_;
    const glm::vec3& lp = transform()->localPosition();
    // Adds the distance the Transform has moved since the last write: a stored 10 and a move of 5
    // read as 15, although anchoredPosition_ still holds 10.
    return anchoredPosition_ + (glm::vec2(lp.x, lp.y) - lastWritten_);
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    if (!CheckFinite(this, v, "anchoredPosition")) return;
    // Must come before both the comparison and the assignment. With a stored 10 and a pending move
    // of 5, setting 10 has to undo the move, so it may not count as unchanged; setting 20 without
    // this step would end at 25 once the move was added.
    SyncExternalMove();
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    Changed();
}

void RectTransform::Changed() {
    dirty_ = true;
    Canvas::MarkLayoutChanged(transform());
}

void RectTransform::OnEnable() {
    Changed();
}

// Does not mark the rect dirty, because going away changes the canvas's content but not this
// element's own rectangle.
void RectTransform::OnDisable() {
    Canvas::MarkLayoutChanged(transform());
}

void RectTransform::OnDestroy() {
    // Also for one disabled with SetEnabled, which the layout pass still places.
    Canvas::MarkLayoutChanged(transform());
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    if (v == sizeDelta_ || !CheckFinite(this, v, "sizeDelta")) return;
    SyncExternalMove();
    sizeDelta_ = v;
    Changed();
}

glm::vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
    if (!CheckFinite(this, v, "offsetMin")) return;
    // Measured before the size changes, since offsetMin depends on it. The upper-right corner
    // stays put: with size 100, a centred pivot and position 0, moving the corner from -50 to -30
    // gives size 80 and position 10, so the other corner is still at 50.
    const glm::vec2 offset = v - offsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition() + offset * (glm::vec2(1.0f) - pivot_));
}

glm::vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    if (!CheckFinite(this, v, "offsetMax")) return;
    // Mirrors SetOffsetMin with the lower-left corner fixed: moving this corner from 50 to 70
    // gives size 120 and position 10, which leaves the other at -50.
    const glm::vec2 offset = v - offsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition() + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->rect().size()[i] : 0.0f;
    glm::vec2 delta = sizeDelta_;
    // Removes the part of the size that the anchors already supply. In a parent 400 wide with
    // anchors at 0.25 and 0.75, a size of 150 needs a delta of 150 - 200 = -50. Without a parent
    // rect the delta is the size itself.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

// Changes one axis only; anchors, size and position on the other axis keep their values.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    glm::vec2 aMin = anchorMin_, aMax = anchorMax_;
    aMin[axis] = anchor;
    aMax[axis] = anchor;
    SetAnchorMin(aMin);
    SetAnchorMax(aMax);
    glm::vec2 delta = sizeDelta_;
    delta[axis] = size;
    SetSizeDelta(delta);
    glm::vec2 pos = anchoredPosition();
    // The inset runs inwards, so it is negative from the top or right. With inset 10, size 40 and
    // a centred pivot the position is 30 from the left edge and -30 from the right.
    pos[axis] = fromEnd ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    SetAnchoredPosition(pos);
}

// Looks at the direct parent only. A plain object in between ends the chain, even if an object
// further up has a RectTransform, and canvas() stops there too.
RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform()->parent();
    return p ? Find(p->gameObject()) : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const RectTransform* r = this; r; r = r->parentRect())
        if (Canvas* c = r->canvas_.Get()) return c;
    return nullptr;
}

void RectTransform::SyncExternalMove() {
    if (!hasWritten_ || drivenByCanvas_) return;
    const glm::vec3& lp = transform()->localPosition();
    const glm::vec2 now(lp.x, lp.y);
    if (now == lastWritten_) return;
    anchoredPosition_ += now - lastWritten_;
    // Moves the baseline along, so the same move is not added again on the next call.
    lastWritten_ = now;
    dirty_ = true;
}

void RectTransform::Recompute(RectTransform* parent) {
    SyncExternalMove();
    const int parentId = parent ? parent->GetInstanceID() : 0;
    // The id catches a new parent whose version happens to equal the old one's; the version
    // catches a resize of the same parent.
    const bool parentChanged =
        parentId != parentIdSeen_ || (parent && parent->rectVersion_ != parentVersionSeen_);
    if (!dirty_ && !parentChanged) return;

    glm::vec2 size = sizeDelta_;
    glm::vec2 reference(0.0f);
    if (parent) {
        const Rect& p = parent->rect_;
        const glm::vec2 aMin = p.min() + p.size() * anchorMin_;
        const glm::vec2 aMax = p.min() + p.size() * anchorMax_;
        // With a parent 400 wide, anchors at 0 and 1 and a size delta of -20, the width is 380.
        // The reference is the pivot's place between the anchors, in the parent's local space.
        size += aMax - aMin;
        reference = aMin + (aMax - aMin) * pivot_;
    }
    const Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // A pure move leaves the version alone, so children need no recompute: their local positions
    // are relative to this Transform and follow it.
    if (!(r == rect_)) {
        rect_ = r;
        ++rectVersion_;
    }
    if (!drivenByCanvas_) {
        // Without a parent rect the anchored position is the local position, so a root rect
        // (a world-space canvas under a 3D object) keeps where its Transform already stood.
        if (!parent && !hasWritten_) {
            const glm::vec3& lp = transform()->localPosition();
            anchoredPosition_ += glm::vec2(lp.x, lp.y);
        }
        const glm::vec2 local = reference + anchoredPosition_;
        const glm::vec3& lp = transform()->localPosition();
        // Skips the write when the Transform is already in place, and passes its z through
        // unchanged.
        if (lp.x != local.x || lp.y != local.y)
            transform()->SetLocalPosition({local.x, local.y, lp.z});
        // Recorded even when nothing was written, as the baseline that SyncExternalMove and
        // anchoredPosition compare against.
        lastWritten_ = local;
        hasWritten_ = true;
    }
    parentIdSeen_ = parentId;
    parentVersionSeen_ = parent ? parent->rectVersion_ : 0;
    dirty_ = false;
}

void RectTransform::EnsureUpToDate() {
    // A root canvas ends the recursion: it sets up its own rectangle first, and parents above it
    // have no influence on its layout.
    if (Canvas* own = canvas_.Get(); own && own->isRootCanvas()) {
        own->DriveRootRect();
        Recompute(nullptr);
        return;
    }
    RectTransform* parent = parentRect();
    if (parent) parent->EnsureUpToDate();
    Recompute(parent);
}

Rect RectTransform::rect() const {
    // Although the getter is const, this may refresh the cached rects of the ancestors and write
    // their Transforms' positions as well as this one's.
    const_cast<RectTransform*>(this)->EnsureUpToDate();
    return rect_;
}

void RectTransform::GetLocalCorners(glm::vec3 out[4]) const {
    const Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0.0f};
    out[1] = {r.xMin(), r.yMax(), 0.0f};
    out[2] = {r.xMax(), r.yMax(), 0.0f};
    out[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    // Comes before the matrix is read, because bringing the rect up to date can still move this
    // Transform or one above it.
    GetLocalCorners(out);
    const glm::mat4& m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(out[i], 1.0f));
}

Rect RectTransform::worldRect() const {
    glm::vec3 c[4];
    GetWorldCorners(c);
    // Starts from the first corner and grows over the others, so a rotated element gets its
    // enclosing box: a 100 by 100 square turned by 45 degrees is about 141 wide.
    glm::vec2 lo(c[0]), hi(c[0]);
    for (int i = 1; i < 4; ++i) {
        lo = glm::min(lo, glm::vec2(c[i]));
        hi = glm::max(hi, glm::vec2(c[i]));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec3 RectTransform::LocalToWorld(glm::vec2 local) const {
    const_cast<RectTransform*>(this)->EnsureUpToDate();
    return transform()->TransformPoint({local.x, local.y, 0.0f});
}

void RectTransform::UpdateInverse() const {
    const std::uint32_t stamp = transform()->changeStamp();
    if (inverseValid_ && stamp == inverseStamp_) return;
    // Read the stamp before the matrix: reading the matrix clears the Transform's dirty flag,
    // and the next change after that bumps the stamp again.
    const glm::mat4& m = transform()->localToWorldMatrix();
    // Screen x, y of a local point (lx, ly, 0) is an affine map; invert its 2x2 part. This is
    // the straight-on projection an overlay canvas uses, and it also holds for elements tilted
    // out of the screen plane.
    const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
    const float det = a * d - b * c;
    // A flattened element has no usable inverse. That outcome is cached too, and inverse_ keeps
    // its previous values, so callers must test invertible_ before using it.
    invertible_ = std::isfinite(det) && std::abs(det) > 1e-12f;
    // Stored by columns: x and y hold the first column, z and w the second. A uniform scale of 2
    // has determinant 4 and gives 0.5, 0, 0, 0.5.
    if (invertible_) inverse_ = glm::vec4(d / det, -c / det, -b / det, a / det);
    inverseOrigin_ = glm::vec2(m[3][0], m[3][1]);
    inverseStamp_ = stamp;
    inverseValid_ = true;
}

bool RectTransform::WorldToLocal(glm::vec2 worldXY, glm::vec2& local) const {
    const_cast<RectTransform*>(this)->EnsureUpToDate();
    UpdateInverse();
    if (!invertible_) return false;
    // Subtracts the translation before applying the inverse. With the origin at (100, 50) and a
    // scale of 2, the point (120, 50) becomes (10, 0).
    const glm::vec2 v = worldXY - inverseOrigin_;
    local = {inverse_.x * v.x + inverse_.z * v.y, inverse_.y * v.x + inverse_.w * v.y};
    return true;
}

bool RectTransform::ContainsWorldPoint(glm::vec2 worldXY) const {
    const_cast<RectTransform*>(this)->EnsureUpToDate();
    return ContainsWorldPointFresh(worldXY);
}

// Reads rect_ without updating it, so the caller must already have brought this element and its
// ancestors up to date. Only the inverse is refreshed here, and a flattened element is never hit.
bool RectTransform::ContainsWorldPointFresh(glm::vec2 worldXY) const {
    UpdateInverse();
    if (!invertible_) return false;
    const glm::vec2 v = worldXY - inverseOrigin_;
    const glm::vec2 local{inverse_.x * v.x + inverse_.z * v.y, inverse_.y * v.x + inverse_.w * v.y};
    return rect_.Contains(local);
}

}  // namespace engine
