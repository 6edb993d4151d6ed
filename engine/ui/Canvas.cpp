#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::uint64_t& RegistryVersionCounter() {
    static std::uint64_t version = 0;
    return version;
}

// Bumped by changes that may touch any canvas (MarkAllLayoutsChanged).
std::uint64_t& LayoutEpoch() {
    static std::uint64_t epoch = 1;
    return epoch;
}

// Stamps of full passes, unique across canvases: an element's walk record is current for the
// canvas whose last full pass gave it that stamp.
std::uint64_t& PassStampCounter() {
    static std::uint64_t stamp = 0;
    return stamp;
}

// Bumped by every SetParent / SetSiblingIndex, through the Transform's hierarchy observer.
std::uint64_t& HierarchyCounter() {
    static std::uint64_t version = 1;
    return version;
}

bool SameGroups(const CanvasGroupState& a, const CanvasGroupState& b) {
    return a.alpha == b.alpha && a.interactable == b.interactable &&
           a.blocksRaycasts == b.blocksRaycasts;
}

// Every enabled canvas of every live world; filtered by scene when read.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

struct ScreenState {
    glm::vec2 size{1080.0f, 1920.0f};
    std::function<glm::vec2()> source;
    bool warned = false;
};

ScreenState& Screen() {
    static ScreenState state;
    return state;
}

bool ValidSize(glm::vec2 s) {
    return std::isfinite(s.x) && std::isfinite(s.y) && s.x > 0.0f && s.y > 0.0f;
}

// Sibling indices from the scene root down to t: the hierarchy order of two objects is the
// lexicographic order of their paths.
void HierarchyPath(const Transform* t, std::vector<int>& out) {
    out.clear();
    for (; t; t = t->parent()) out.push_back(t->GetSiblingIndex());
    std::reverse(out.begin(), out.end());
}

}  // namespace

Canvas::~Canvas() {
    std::erase(Registry(), this);
    ++RegistryVersionCounter();
}

void Canvas::OnEnable() {
    // Canvases learn of parent and sibling changes from the Transform; installing it here
    // covers every scene that has UI.
    Transform::SetHierarchyObserver(&Canvas::OnHierarchyChanged);
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    ++RegistryVersionCounter();
    layoutDirty_ = fullDirty_ = true;
    changed_.reserve(kMaxChangedSubtrees);  // marking changes in a frame allocates nothing
    MarkLayoutChanged(transform());  // a canvas nested in another changes the outer one's lists
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    ++RegistryVersionCounter();
    layoutDirty_ = fullDirty_ = true;
    MarkLayoutChanged(transform());
}

std::uint64_t Canvas::RegistryVersion() {
    return RegistryVersionCounter();
}

std::uint64_t Canvas::HierarchyVersion() {
    return HierarchyCounter();
}

bool Canvas::MarkLayoutChanged(const Transform* t) {
    bool found = false;
    const Transform* first = t;
    for (; t; t = t->parent()) {
        const RectTransform* r = RectTransform::Find(t->gameObject());
        Canvas* c = r ? r->ownCanvas() : nullptr;
        if (!c) continue;
        found = true;
        // A canvas in its own pass is the one writing; what it writes is laid out already.
        if (!c->inPass_) c->MarkChanged(first);
    }
    return found;
}

void Canvas::MarkChanged(const Transform* t) {
    layoutDirty_ = true;
    if (fullDirty_) return;
    RectTransform* rt = RectTransform::Find(t->gameObject());
    if (!rt || rt == rectTransform() || changed_.size() >= kMaxChangedSubtrees) {
        fullDirty_ = true;  // a plain object, the canvas itself, or changes all over
        return;
    }
    for (const Ref<RectTransform>& r : changed_)
        if (r.Get() == rt) return;
    changed_.emplace_back(rt);
}

void Canvas::MarkAllLayoutsChanged() {
    ++LayoutEpoch();
}

void Canvas::OnHierarchyChanged(Transform* parent) {
    ++HierarchyCounter();
    if (parent) MarkLayoutChanged(parent);
}

float Canvas::ComputeScaleFactor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (!ValidSize(screen) || !ValidSize(reference)) return 1.0f;
    if (!std::isfinite(match)) match = 0.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::ScreenSpaceOverlay) return 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        if (std::isfinite(constantScaleFactor) && constantScaleFactor > 0.0f)
            return constantScaleFactor;
        if (!warnedScreen_)
            Log::Warning("Canvas '{}': constantScaleFactor must be positive; using 1",
                         gameObject()->name());
        warnedScreen_ = true;
        return 1.0f;
    }
    if (!ValidSize(referenceResolution)) {
        if (!warnedScreen_)
            Log::Warning("Canvas '{}': referenceResolution must be positive; using scale 1",
                         gameObject()->name());
        warnedScreen_ = true;
        return 1.0f;
    }
    return ComputeScaleFactor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

void Canvas::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Canvas::SetScreenSize: ignored {}x{} (sizes must be positive)", width, height);
        return;
    }
    Screen().size = {static_cast<float>(width), static_cast<float>(height)};
}

void Canvas::SetScreenSizeSource(std::function<glm::vec2()> source) {
    Screen().source = std::move(source);
}

glm::vec2 Canvas::ScreenSize() {
    ScreenState& s = Screen();
    if (!s.source) return s.size;
    const glm::vec2 v = s.source();
    if (ValidSize(v)) return v;
    // A minimised window may report 0x0 for a while; keep the last good size meanwhile.
    if (!s.warned)
        Log::Warning("Canvas: the screen size source gave {}x{}; using {}x{}", v.x, v.y, s.size.x,
                     s.size.y);
    s.warned = true;
    return s.size;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        const RectTransform* r = RectTransform::Find(t->gameObject());
        if (r && r->ownCanvas()) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        const RectTransform* r = RectTransform::Find(t->gameObject());
        if (Canvas* c = r ? r->ownCanvas() : nullptr) top = c;
    }
    return top;
}

void Canvas::DriveRootRect() {
    RectTransform* rt = rectTransform();
    if (renderMode != RenderMode::ScreenSpaceOverlay) {
        rt->SetDrivenByCanvas(false);
        return;
    }
    const glm::vec2 screen = ScreenSize();
    const float s = scaleFactor();
    rt->SetDrivenByCanvas(true);
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({0.0f, 0.0f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(screen / s);

    // World space below an overlay canvas is screen pixels: the canvas sits at the screen's
    // centre, unrotated, scaled by the scale factor. Compare with a tolerance so a parent with
    // an inexact transform does not make us rewrite (and invalidate) the tree every frame.
    Transform* t = transform();
    const glm::vec3 centre(screen * 0.5f, 0.0f);
    if (glm::length(t->position() - centre) > 1e-3f) t->SetPosition(centre);
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    if (std::abs(glm::dot(t->rotation(), identity)) < 1.0f - 1e-6f) t->SetRotation(identity);
    const glm::vec3 parentScale = t->parent() ? t->parent()->lossyScale() : glm::vec3(1.0f);
    if (parentScale.x != 0.0f && parentScale.y != 0.0f) {
        const glm::vec3 local(s / parentScale.x, s / parentScale.y, 1.0f);
        if (glm::length(t->localScale() - local) > 1e-6f) t->SetLocalScale(local);
    }
}

Canvas::Inputs Canvas::CurrentInputs() const {
    Inputs in;
    in.renderMode = renderMode;
    in.scaleMode = uiScaleMode;
    in.referenceResolution = referenceResolution;
    in.matchWidthOrHeight = matchWidthOrHeight;
    in.constantScaleFactor = constantScaleFactor;
    if (renderMode == RenderMode::ScreenSpaceOverlay) in.screen = ScreenSize();
    in.active = isActiveAndEnabled();
    return in;
}

CanvasGroupState Canvas::ParentGroups() const {
    const Transform* parent = transform()->parent();
    return parent ? CanvasGroup::Resolve(parent->gameObject()) : CanvasGroupState{};
}

bool Canvas::NeedsLayout() const {
    return layoutDirty_ || InputsChanged();
}

bool Canvas::InputsChanged() const {
    if (epochSeen_ != LayoutEpoch()) return true;
    // Field by field, as CurrentInputs() == inputsSeen_ would compare, but asking for the
    // screen size (a call through the size source) only for an overlay canvas: this runs for
    // every canvas on every hit test.
    const Inputs& seen = inputsSeen_;
    if (renderMode != seen.renderMode || uiScaleMode != seen.scaleMode ||
        referenceResolution != seen.referenceResolution ||
        matchWidthOrHeight != seen.matchWidthOrHeight ||
        constantScaleFactor != seen.constantScaleFactor || isActiveAndEnabled() != seen.active)
        return true;
    if (renderMode == RenderMode::ScreenSpaceOverlay && ScreenSize() != seen.screen) return true;
    // The pass re-centres and rescales an overlay root that something moved (or whose parent
    // moved); a world-space root keeps wherever it is put, which changes no rect.
    if (renderMode == RenderMode::ScreenSpaceOverlay &&
        transform()->changeStamp() != rootStampSeen_)
        return true;
    // Re-parenting somewhere may have put the canvas under other canvas groups.
    if (hierarchySeen_ != HierarchyCounter()) {
        if (!SameGroups(ParentGroups(), parentGroupsSeen_)) return true;
        hierarchySeen_ = HierarchyCounter();
    }
    // Positions a layout group owns: a move by other code is put back by the next pass. Every
    // object listed is alive and still in place, or a change signal has marked the canvas.
    for (const Placed& p : placed_) {
        const glm::vec3& lp = p.transform->localPosition();
        if (lp.x != p.position.x || lp.y != p.position.y) return true;
    }
    return false;
}

void Canvas::RecordInputs() {
    inputsSeen_ = CurrentInputs();
    epochSeen_ = LayoutEpoch();
    hierarchySeen_ = HierarchyCounter();
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        // The stamp moves only on a change made after the matrix was last read, so read it.
        (void)transform()->localToWorldMatrix();
        rootStampSeen_ = transform()->changeStamp();
    }
}

void Canvas::UpdateLayout() {
    if (inPass_) return;
    if (!isRootCanvas()) {
        if (Canvas* root = rootCanvas(); root != this) root->UpdateLayout();
        return;
    }
    UpdateRootLayout();
}

void Canvas::UpdateRootLayout() {
    if (inPass_) return;
    // An element destroyed since the last pass has marked it: while one of the changes is
    // gone, a position the pass recorded may belong to a freed object, so compare nothing.
    bool full = fullDirty_;
    for (std::size_t i = 0; !full && i < changed_.size(); ++i) full = !changed_[i].Get();
    if (!full) {
        full = InputsChanged();
        if (!full && !layoutDirty_) return;
    }
    inPass_ = true;
    LayoutGroup::BeginPass();
    if (full || !SubtreePass()) FullPass();
    changed_.clear();
    layoutDirty_ = fullDirty_ = false;
    RecordInputs();
    inPass_ = false;

    // State changes run after the walk: their handlers are free to change the UI (the next
    // pass picks that up) without disturbing the lists being built. The running list is a
    // member so that its capacity is kept from pass to pass.
    if (groupChanges_.empty()) return;
    std::vector<std::pair<Ref<Selectable>, bool>> changes = std::move(groupChangesRunning_);
    changes.clear();
    changes.swap(groupChanges_);
    for (auto& [ref, allow] : changes)
        if (Selectable* s = ref.Get()) s->NotifyGroupsAllow(allow);
    changes.clear();
    groupChangesRunning_ = std::move(changes);
}

void Canvas::FullPass() {
    ++fullPasses_;
    passStamp_ = ++PassStampCounter();
    for (std::size_t& s : shift_) s = 0;
    DriveRootRect();
    RectTransform* root = rectTransform();
    root->Recompute(nullptr);
    drawList_.clear();
    hitList_.clear();
    selectables_.clear();
    placed_.clear();
    groupChanges_.clear();
    parentGroupsSeen_ = ParentGroups();
    if (isActiveAndEnabled()) Walk(root, parentGroupsSeen_);
    // A subtree pass first appends the subtree's entries behind the lists: room for a second
    // copy of each keeps that from allocating.
    const auto room = [](auto& v) {
        if (v.capacity() < 2 * v.size()) v.reserve(2 * v.size());
    };
    room(drawList_);
    room(hitList_);
    room(selectables_);
    room(placed_);
    // Every listed selectable may change state at once; the two change lists take turns.
    for (auto* changes : {&groupChanges_, &groupChangesRunning_})
        if (changes->capacity() < selectables_.size()) changes->reserve(selectables_.size());
}

std::size_t Canvas::ListSize(List list) const {
    switch (list) {
        case kDraw: return drawList_.size();
        case kHit: return hitList_.size();
        case kSelectables: return selectables_.size();
        default: return placed_.size();
    }
}

void Canvas::TruncateList(List list, std::size_t size) {
    switch (list) {
        case kDraw: drawList_.resize(size); break;
        case kHit: hitList_.resize(size); break;
        case kSelectables: selectables_.resize(size); break;
        default: placed_.resize(size); break;
    }
}

void Canvas::MoveBack(List list, std::size_t from, std::size_t to) {
    const auto move = [&](auto& v) {
        std::copy(v.begin() + static_cast<std::ptrdiff_t>(from), v.end(),
                  v.begin() + static_cast<std::ptrdiff_t>(to));
        v.resize(from);
    };
    switch (list) {
        case kDraw: move(drawList_); break;
        case kHit: move(hitList_); break;
        case kSelectables: move(selectables_); break;
        default: move(placed_); break;
    }
}

bool Canvas::WalkedUnderPresentParents(const RectTransform* rt) const {
    const RectTransform* root = rectTransform();
    for (const RectTransform* r = rt; r != root; r = r->parentRect()) {
        if (!r || r->walk_.pass != passStamp_ || r->walk_.parent != r->transform()->parent())
            return false;
    }
    return true;
}

RectTransform* Canvas::SubtreeRoot(RectTransform* rt) const {
    const RectTransform* root = rectTransform();
    while (rt && rt != root) {
        RectTransform* parent = rt->parentRect();
        if (!parent) return nullptr;  // no longer under this canvas
        // An element that went away or was not walked last time changes its parent's lists,
        // and a layout group places its children from their sizes: walk from the parent.
        const GameObject* go = rt->gameObject();
        LayoutGroup* group = parent->layoutGroup();
        const bool placedByGroup = group && group->isActiveAndEnabled();
        if (go->activeInHierarchy() && !go->isBeingDestroyed() && !placedByGroup &&
            WalkedUnderPresentParents(rt))
            return rt;
        rt = parent;
    }
    return nullptr;
}

bool Canvas::SubtreePass() {
    if (passStamp_ == 0 || !isActiveAndEnabled()) return false;
    // Resolve every change to the subtree to walk; a subtree inside another is walked with it.
    RectTransform* roots[kMaxChangedSubtrees];
    std::size_t count = 0;
    for (const Ref<RectTransform>& ref : changed_) {
        RectTransform* rt = ref.Get();
        if (!rt) return false;  // destroyed since: where it was is not known any more
        RectTransform* r = SubtreeRoot(rt);
        if (!r) return false;
        roots[count++] = r;
    }
    const auto inside = [](const RectTransform* r, const RectTransform* other) {
        for (const Transform* t = r->transform(); t; t = t->parent())
            if (t == other->transform()) return true;
        return false;
    };
    const std::size_t groupChangesBefore = groupChanges_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RectTransform* r = roots[i];
        bool covered = false;
        for (std::size_t j = 0; j < count && !covered; ++j)
            covered = j != i && roots[j] != r && inside(r, roots[j]);
        for (std::size_t j = 0; j < i && !covered; ++j) covered = roots[j] == r;
        if (covered) continue;
        // The subtree's entries go to the end of each list, then over its old slice.
        const RectTransform::WalkRecord slice = r->walk_;
        std::size_t start[kLists];
        for (int l = 0; l < kLists; ++l) {
            start[l] = ListSize(static_cast<List>(l));
            shift_[l] = start[l] - slice.begin[l];
        }
        RectTransform* parent = r->parentRect();
        if (Canvas* nested = r->ownCanvas()) nested->layoutDirty_ = nested->fullDirty_ = true;
        r->SetDrivenByCanvas(false);
        r->Recompute(parent);
        Walk(r, slice.inherited);
        bool same = true;
        for (int l = 0; l < kLists && same; ++l)
            same = ListSize(static_cast<List>(l)) - start[l] == slice.end[l] - slice.begin[l];
        if (!same) {
            for (int l = 0; l < kLists; ++l) TruncateList(static_cast<List>(l), start[l]);
            groupChanges_.resize(groupChangesBefore);
            for (std::size_t& s : shift_) s = 0;
            return false;
        }
        for (int l = 0; l < kLists; ++l) MoveBack(static_cast<List>(l), start[l], slice.begin[l]);
    }
    for (std::size_t& s : shift_) s = 0;
    ++subtreePasses_;
    return true;
}

void Canvas::Walk(RectTransform* rt, const CanvasGroupState& inherited) {
    RectTransform::WalkRecord& record = rt->walk_;
    record.pass = passStamp_;
    record.parent = rt->transform()->parent();
    record.inherited = inherited;
    for (int l = 0; l < kLists; ++l)
        record.begin[l] = static_cast<std::uint32_t>(ListSize(static_cast<List>(l)) - shift_[l]);
    CanvasGroupState state = inherited;
    if (CanvasGroup* g = rt->canvasGroup(); g && g->isActiveAndEnabled())
        state = g->Combine(inherited);
    LayoutGroup* group = rt->layoutGroup();
    if (group && !group->isActiveAndEnabled()) group = nullptr;
    if (group) group->SetLayout();
    if (Graphic* gr = rt->graphic(); gr && gr->isActiveAndEnabled()) {
        drawList_.push_back({gr, state.alpha});
        if (gr->raycastTarget() && state.blocksRaycasts) hitList_.push_back(gr);
    }
    if (Selectable* s = rt->selectable(); s && s->isActiveAndEnabled()) {
        selectables_.push_back(s);
        if (s->groupsAllow_ != state.interactable)
            groupChanges_.emplace_back(Ref<Selectable>(s), state.interactable);
    }
    Transform* t = rt->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeInHierarchy() || child->isBeingDestroyed()) {
            // Not walked: what it recorded (its inherited groups, say) goes stale from here.
            if (RectTransform* skipped = RectTransform::Find(child)) skipped->walk_.pass = 0;
            continue;
        }
        RectTransform* crt = RectTransform::Find(child);
        if (!crt) continue;  // a plain object under a canvas is not UI, nor is anything below it
        crt->SetDrivenByCanvas(
            false);  // a canvas placed under this one is laid out like any element
        // Should it become a root again, its own pass must run: what it recorded is stale.
        if (Canvas* nested = crt->ownCanvas()) nested->layoutDirty_ = nested->fullDirty_ = true;
        crt->Recompute(rt);
        if (group) {
            if (LayoutElement* le = crt->layoutElement(); !le || !le->IgnoresLayout()) {
                const glm::vec3& lp = child->transform()->localPosition();
                placed_.push_back({child->transform(), {lp.x, lp.y}});
            }
        }
        Walk(crt, state);
    }
    for (int l = 0; l < kLists; ++l)
        record.end[l] = static_cast<std::uint32_t>(ListSize(static_cast<List>(l)) - shift_[l]);
}

void Canvas::CollectRootCanvases(const Scene& scene, std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Registry())
        if (c->gameObject()->scene() == &scene && c->isActiveAndEnabled() && c->isRootCanvas())
            out.push_back(c);
    if (out.size() < 2) return;
    // Runs every frame: the scratch below keeps its capacity (and that of each path) between
    // calls, and an insertion sort (stable, in place) orders the handful of root canvases, so a
    // steady frame allocates nothing here.
    struct Keyed {
        Canvas* canvas = nullptr;
        std::vector<int> path;
    };
    static thread_local std::vector<Keyed> keyed;
    if (keyed.size() < out.size()) keyed.resize(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        keyed[i].canvas = out[i];
        HierarchyPath(out[i]->transform(), keyed[i].path);
    }
    const auto before = [](const Keyed& a, const Keyed& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.path < b.path;
    };
    for (std::size_t i = 1; i < out.size(); ++i)
        for (std::size_t j = i; j > 0 && before(keyed[j], keyed[j - 1]); --j)
            std::swap(keyed[j], keyed[j - 1]);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].canvas;
}

void Canvas::ForceUpdateCanvases() {
    World* w = World::Current();
    if (!w) return;
    std::vector<Canvas*> canvases;
    CollectRootCanvases(w->scene(), canvases);
    for (Canvas* c : canvases) {
        c->SetLayoutDirty();
        c->UpdateRootLayout();
    }
}

}  // namespace engine
