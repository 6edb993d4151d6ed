#pragma once
// The rectangle of a UI element: anchors in the parent's rectangle, a pivot, a position and a
// size, added next to the object's Transform. The RectTransform owns the x and y of the
// Transform's local position (the z, rotation and scale stay the Transform's own), so tweens of
// scale and rotation apply as usual, and a move of the Transform is taken over as a change of
// the anchored position.
//
// Rects are computed lazily and cached: a getter brings the rect up to date through its
// ancestors, and the canvas layout pass (Canvas::UpdateLayout) does the same top-down for a
// whole canvas. A change marks only the element itself; children notice through the parent's
// rect version, so a frame with no change recomputes nothing. Every change (and the element's
// appearing or going away) also tells the canvas above it, which then lays out again. Positions and sizes that a layout
// group sets are written by the layout pass, so read them after Canvas::UpdateLayout.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

class GameObject;
class Canvas;
class CanvasGroup;
class Graphic;
class LayoutGroup;
class LayoutElement;
class Selectable;
class UIBehaviour;

/// Position and size of a UI element relative to its parent's rectangle, in canvas units.
class RectTransform final : public Component {
public:
    /// Axis of a size change.
    enum class Axis { Horizontal = 0, Vertical = 1 };
    /// Edge of the parent rectangle an inset is measured from.
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    ~RectTransform() override = default;

    /// The RectTransform of an object, or nullptr. Cheap (no dynamic cast): safe per frame.
    static RectTransform* Find(const GameObject* go);
    /// The RectTransform of an object, added when missing. Prefer this to AddComponent, which
    /// would put a second one on an object whose UI component already added one.
    static RectTransform* Of(GameObject* go);

    /// Lower-left anchor as a fraction of the parent's rectangle (0..1 per axis).
    glm::vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 v);
    /// Upper-right anchor as a fraction of the parent's rectangle (0..1 per axis).
    glm::vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 v);
    /// Point the element is positioned, rotated and scaled about, as a fraction of its own size.
    glm::vec2 pivot() const { return pivot_; }
    void SetPivot(glm::vec2 v);
    /// Position of the pivot relative to the anchor reference point, canvas units.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 v);
    /// Size minus the distance between the anchors, canvas units (the size when the anchors meet).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 v);
    /// Lower-left corner relative to the lower-left anchor, canvas units.
    glm::vec2 offsetMin() const;
    void SetOffsetMin(glm::vec2 v);
    /// Upper-right corner relative to the upper-right anchor, canvas units.
    glm::vec2 offsetMax() const;
    void SetOffsetMax(glm::vec2 v);
    /// Sets the size along one axis to `size` canvas units, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one parent edge and sets the distance from it and the size, canvas units.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The rectangle in local space (relative to the pivot), canvas units; brought up to date.
    Rect rect() const;
    /// The four corners in local space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(glm::vec3 out[4]) const;
    /// The four corners in world space (screen pixels for an overlay canvas), same order.
    void GetWorldCorners(glm::vec3 out[4]) const;
    /// Axis-aligned bounds of the world corners (screen pixels for an overlay canvas).
    Rect worldRect() const;
    /// A local point (canvas units, relative to the pivot) in world space.
    glm::vec3 LocalToWorld(glm::vec2 local) const;
    /// The local point whose world position projects straight (along z) onto worldXY. False,
    /// leaving `local` alone, when the element is squashed flat (zero scale).
    bool WorldToLocal(glm::vec2 worldXY, glm::vec2& local) const;
    /// True when worldXY projects inside the rectangle (lower and left edges inclusive).
    bool ContainsWorldPoint(glm::vec2 worldXY) const;

    /// Nearest canvas at or above this element, or nullptr.
    Canvas* canvas() const;
    /// RectTransform of the parent object, or nullptr.
    RectTransform* parentRect() const;

    /// UI components registered on this object (nullptr when absent or destroyed).
    Canvas* ownCanvas() const;
    CanvasGroup* canvasGroup() const;
    Graphic* graphic() const;
    LayoutGroup* layoutGroup() const;
    LayoutElement* layoutElement() const;
    Selectable* selectable() const;

    /// Incremented whenever the local rect changes (children compare it to know they are stale).
    std::uint32_t rectVersion() const { return rectVersion_; }

    /// Reports a second RectTransform on the same object.
    void Awake() override;

protected:
    /// An element that appears or goes (activity, creation, destruction) changes its canvas.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Canvas;
    friend class UIBehaviour;
    friend class EventSystem;

    /// Records a UI component of this object so the layout pass needs no per-frame lookups.
    void Register(UIBehaviour* behaviour);
    /// Brings this rect up to date, its ancestors first.
    void EnsureUpToDate();
    /// Recomputes from an up-to-date parent (nullptr: no parent rect) when anything changed.
    void Recompute(RectTransform* parent);
    /// Takes a move of the Transform made by other code over into the anchored position.
    void SyncExternalMove();
    /// Canvas root: the canvas places the Transform itself, so the local position is not written.
    void SetDrivenByCanvas(bool driven) { drivenByCanvas_ = driven; }
    void MarkDirty() { dirty_ = true; }
    /// A setter changed the rect: recompute it, and tell the canvas above.
    void Changed();
    /// Refreshes the cached world-to-local mapping when the Transform moved.
    void UpdateInverse() const;
    /// ContainsWorldPoint for a rect the layout pass has just brought up to date: skips the
    /// walk through the ancestors, which would make a hit test cost O(elements x depth).
    bool ContainsWorldPointFresh(glm::vec2 worldXY) const;

    // Where the last layout pass of its canvas left this element: the pass that walked it,
    // the parent it was walked under, the canvas-group state it inherited, and its slice
    // [begin, end) of each of the canvas's lists (draw, hit, selectables, placed). A pass
    // that walks only a changed subtree starts from here.
    struct WalkRecord {
        std::uint64_t pass = 0;
        const Transform* parent = nullptr;
        CanvasGroupState inherited;
        std::uint32_t begin[4] = {};
        std::uint32_t end[4] = {};
    };
    WalkRecord walk_;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.0f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};

    Rect rect_{-50.0f, -50.0f, 100.0f, 100.0f};
    std::uint32_t rectVersion_ = 1;
    bool dirty_ = true;
    bool drivenByCanvas_ = false;
    bool hasWritten_ = false;
    glm::vec2 lastWritten_{0.0f};
    int parentIdSeen_ = 0;
    std::uint32_t parentVersionSeen_ = 0;

    // World (screen) to local mapping for hit tests, valid for one Transform change stamp.
    mutable bool inverseValid_ = false;
    mutable bool invertible_ = false;
    mutable std::uint32_t inverseStamp_ = 0;
    mutable glm::vec2 inverseOrigin_{0.0f};
    mutable glm::vec4 inverse_{1.0f, 0.0f, 0.0f, 1.0f};  // 2x2, column major

    Ref<Canvas> canvas_;
    Ref<CanvasGroup> group_;
    Ref<Graphic> graphic_;
    Ref<LayoutGroup> layoutGroup_;
    Ref<LayoutElement> layoutElement_;
    Ref<Selectable> selectable_;
};

}  // namespace engine
