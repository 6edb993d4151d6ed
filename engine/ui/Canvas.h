#pragma once
// The root of a UI tree. A screen-space overlay canvas covers the screen: its RectTransform is
// sized to the screen divided by the scale factor (a reference resolution matched by width or
// height), and it is placed so that world coordinates below it are screen pixels (origin
// bottom-left, y up). A world-space canvas is a UI tree placed in the 3D scene (gate labels,
// health bars): it is laid out the same way but takes no pointer input.
//
// UpdateLayout is the layout pass: it brings every rect up to date (recomputing only what
// changed), runs the layout groups, resolves canvas-group alpha and blocking, and rebuilds the
// draw and hit-test lists. Hit tests and renderers run it first. It runs only when something
// it reads changed since the last pass, so a frame with no UI change costs a few comparisons
// per canvas: the UI components report their changes (RectTransform, CanvasGroup, Graphic,
// Text, Image, layout groups and elements, activity and enabled changes, parent and sibling
// changes), and the canvas compares what it cannot be told about (its own settings, the
// screen size, a move of its root, moves of children a layout group places).

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIBehaviour.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Camera;
class Graphic;
class Scene;
class Selectable;
class RectTransform;
class Transform;

/// A UI root: render mode, sort order and the scaling of canvas units to screen pixels.
class Canvas final : public UIBehaviour {
public:
    /// Where the canvas is drawn.
    enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };
    /// How canvas units map to pixels for an overlay canvas.
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

    /// One graphic to draw, in back-to-front order, with the alpha of its canvas groups (0..1).
    /// The pointer is valid until the scene changes; use the list right after UpdateLayout.
    struct DrawItem {
        Graphic* graphic = nullptr;
        float groupAlpha = 1.0f;
    };

    /// Screen-space overlay or world space.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// Overlay canvases with a higher order draw on top and are hit-tested first.
    int sortingOrder = 0;
    /// Scaling of an overlay canvas.
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// Layout size the UI is designed for, canvas units.
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    /// 0 matches the screen width to the reference width, 1 the height; between blends the two
    /// on a logarithmic scale.
    float matchWidthOrHeight = 0.0f;
    /// Scale factor used with ConstantPixelSize.
    float constantScaleFactor = 1.0f;
    /// The camera the canvas is associated with. Overlay canvases do not need one (their world
    /// space is screen pixels); game code may still hand it around.
    Ref<Camera> worldCamera;

    /// Screen pixels per canvas unit for the current screen (1 for a world-space canvas).
    float scaleFactor() const;
    /// The scale-with-screen-size factor: 2^lerp(log2(sw/rw), log2(sh/rh), match). Returns 1
    /// for a non-positive or non-finite size.
    static float ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference, float match);

    /// Sets the screen size every overlay canvas covers, pixels (default 1080x1920).
    /// Non-positive sizes are logged and ignored.
    static void SetScreenSize(int width, int height);
    /// Reads the screen size from `source` from now on (the input's screen size, for example);
    /// an empty function returns to the size given by SetScreenSize.
    static void SetScreenSizeSource(std::function<glm::vec2()> source);
    /// The current screen size, pixels.
    static glm::vec2 ScreenSize();

    /// The layout pass for this canvas (for a nested canvas: of its root canvas), when anything
    /// it reads changed since the last one.
    void UpdateLayout();
    /// Runs the whole layout pass of every enabled root canvas in the current world's scene,
    /// changed or not.
    static void ForceUpdateCanvases();
    /// Makes the next UpdateLayout run the whole pass, for a change the canvas cannot see.
    void SetLayoutDirty() { layoutDirty_ = fullDirty_ = true; }
    /// True when the next UpdateLayout will run the pass (something changed since the last).
    bool NeedsLayout() const;
    /// Tells the canvases at and above `t` that something their layout pass reads changed at
    /// `t` (a canvas in its own pass ignores it: it is the writer). The next pass walks only
    /// the changed subtrees when their sizes reach nothing above them (no layout group over
    /// them) and they add or drop no list entry; otherwise it walks the whole canvas. False
    /// when no canvas is at or above `t`.
    static bool MarkLayoutChanged(const Transform* t);
    /// Makes every canvas lay out again (the text measure function changed, for example).
    static void MarkAllLayoutsChanged();
    /// A number that changes whenever a list of children changes (SetParent,
    /// SetSiblingIndex) anywhere in any scene, so a cached list of root canvases knows when
    /// to collect again.
    static std::uint64_t HierarchyVersion();

    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// The top-most canvas of this tree (this one for a root canvas).
    Canvas* rootCanvas() const;

    /// Graphics in draw order as of the last layout pass (nested canvases included).
    const std::vector<DrawItem>& drawList() const { return drawList_; }
    /// Graphics that take pointer hits, in draw order, as of the last layout pass.
    const std::vector<Graphic*>& raycastTargets() const { return hitList_; }
    /// Active, enabled selectables in hierarchy order, as of the last layout pass.
    const std::vector<Selectable*>& selectables() const { return selectables_; }

    /// Passes of this canvas that walked the whole tree (the others walked changed subtrees).
    std::uint64_t fullPassCount() const { return fullPasses_; }
    /// Passes of this canvas that walked only changed subtrees.
    std::uint64_t subtreePassCount() const { return subtreePasses_; }

    /// Enabled root canvases of a scene, bottom first: by sortingOrder, then hierarchy order.
    static void CollectRootCanvases(const Scene& scene, std::vector<Canvas*>& out);
    /// A number that changes whenever a canvas is enabled, disabled or destroyed, so a caller
    /// holding a collected list knows when to collect again.
    static std::uint64_t RegistryVersion();

    /// Leaves the canvas registry.
    ~Canvas() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    friend class EventSystem;

    // Everything the pass reads that no component reports: compared on every UpdateLayout.
    struct Inputs {
        RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
        ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
        glm::vec2 referenceResolution{0.0f};
        float matchWidthOrHeight = 0.0f;
        float constantScaleFactor = 0.0f;
        glm::vec2 screen{0.0f};
        bool active = false;
        bool operator==(const Inputs&) const = default;
    };
    // A child a layout group placed, and the local position the pass left it at: a move of its
    // Transform by other code is undone by the next pass, as the group owns that position.
    struct Placed {
        const Transform* transform = nullptr;
        glm::vec2 position{0.0f};
    };

    // The four lists a walk fills, in the order of RectTransform::WalkRecord's slices.
    enum List { kDraw = 0, kHit, kSelectables, kPlaced, kLists };
    // Changed subtrees the next pass may walk alone; more than this walks the whole canvas.
    static constexpr std::size_t kMaxChangedSubtrees = 16;

    /// UpdateLayout of a canvas known to be a root.
    void UpdateRootLayout();
    /// The whole pass: every rect, group and list of the tree.
    void FullPass();
    /// Walks each changed subtree again in place of its slice of the lists. False (with the
    /// lists as they were) when a subtree cannot be walked alone or its slice would change
    /// length: then the whole pass must run.
    bool SubtreePass();
    /// The subtree to walk again for a change at `rt`: `rt`, or the nearest ancestor whose
    /// last walk is still valid and over which no layout group sits. Null: walk everything.
    RectTransform* SubtreeRoot(RectTransform* rt) const;
    /// True when `rt` and every element above it were walked by this canvas's last full pass
    /// under their present parents.
    bool WalkedUnderPresentParents(const RectTransform* rt) const;
    /// Records a change at `t` for the next pass.
    void MarkChanged(const Transform* t);
    /// What NeedsLayout compares besides the changes components report.
    bool InputsChanged() const;
    /// Current length of a list.
    std::size_t ListSize(List list) const;
    /// Drops the entries of a list from `size` on.
    void TruncateList(List list, std::size_t size);
    /// Moves the entries of a list from `from` on to position `to` (same count) and drops them
    /// from the end.
    void MoveBack(List list, std::size_t from, std::size_t to);
    /// Places and sizes the root rect from the screen (overlay canvases only).
    void DriveRootRect();
    void Walk(RectTransform* rt, const CanvasGroupState& inherited);
    Inputs CurrentInputs() const;
    /// The canvas-group state above the canvas's own object.
    CanvasGroupState ParentGroups() const;
    /// Stores what NeedsLayout compares, once a pass has run.
    void RecordInputs();
    static void OnHierarchyChanged(Transform* parent);

    std::vector<DrawItem> drawList_;
    std::vector<Graphic*> hitList_;
    std::vector<Selectable*> selectables_;
    std::vector<std::pair<Ref<Selectable>, bool>> groupChanges_;
    std::vector<std::pair<Ref<Selectable>, bool>> groupChangesRunning_;
    std::vector<Placed> placed_;
    // Subtrees changed since the last pass (see MarkLayoutChanged), while fullDirty_ is false.
    std::vector<Ref<RectTransform>> changed_;
    // The pass stamp the last full pass gave the records of the elements it walked; during a
    // subtree pass, where that walk's entries land at the end of each list and how far that
    // is past their slice.
    std::uint64_t passStamp_ = 0;
    std::size_t shift_[kLists] = {};
    std::uint64_t fullPasses_ = 0;
    std::uint64_t subtreePasses_ = 0;
    bool inPass_ = false;
    bool layoutDirty_ = true;
    bool fullDirty_ = true;
    Inputs inputsSeen_;
    std::uint64_t epochSeen_ = 0;
    mutable std::uint64_t hierarchySeen_ = 0;
    std::uint32_t rootStampSeen_ = 0;
    CanvasGroupState parentGroupsSeen_;
    mutable bool warnedScreen_ = false;
};

}  // namespace engine
