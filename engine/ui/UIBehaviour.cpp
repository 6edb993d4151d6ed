/*
 * Caches the element's RectTransform on first use, looking it up again whenever the cached
 * reference no longer yields an object.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIBehaviour::rectTransform() const {
    if (RectTransform* r = rect_.Get()) return r;
    RectTransform* r = RectTransform::Of(gameObject());
    rect_ = Ref<RectTransform>(r);
    return r;
}

void UIBehaviour::Awake() {
    rectTransform()->Register(this);
    OnAwake();
}

}  // namespace engine
