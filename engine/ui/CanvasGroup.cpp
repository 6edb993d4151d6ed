#include "engine/ui/CanvasGroup.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <typename T>
void CanvasGroup::Set(T& field, const T& value) {
    if (field == value) return;
    field = value;
    Changed();
}

void CanvasGroup::SetAlpha(float value) {
    if (!std::isfinite(value)) {
        Log::Error("CanvasGroup '{}': ignored a non-finite alpha", gameObject()->name());
        return;
    }
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == alpha_) return;
    alpha_ = value;
    Changed();
}

void CanvasGroup::SetInteractable(bool value) {
    Set(interactable_, value);
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    Set(blocksRaycasts_, value);
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    Set(ignoreParentGroups_, value);
}

void CanvasGroup::Changed() {
    // A group on a plain object above a canvas reaches that canvas's whole tree.
    if (!Canvas::MarkLayoutChanged(transform())) Canvas::MarkAllLayoutsChanged();
}

CanvasGroupState CanvasGroup::Combine(const CanvasGroupState& inherited) const {
    if (ignoreParentGroups_) return {alpha_, interactable_, blocksRaycasts_};
    return {inherited.alpha * alpha_, inherited.interactable && interactable_,
            inherited.blocksRaycasts && blocksRaycasts_};
}

CanvasGroupState CanvasGroup::Resolve(const GameObject* go) {
    // Products and conjunctions do not depend on the order, so walking upward gives the same
    // result as applying the groups top-down; a group that ignores its parents ends the walk.
    CanvasGroupState state;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        const RectTransform* rt = RectTransform::Find(t->gameObject());
        const CanvasGroup* g = rt ? rt->canvasGroup() : nullptr;
        if (!g || !g->isActiveAndEnabled()) continue;
        state.alpha *= g->alpha_;
        state.interactable = state.interactable && g->interactable_;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
        if (g->ignoreParentGroups_) break;
    }
    return state;
}

}  // namespace engine
