/*
 * Runs a stage from hidden through revealed to faded out, using the canvas group to decide what
 * the player sees and can touch. Initialize must come first, since it records the scales that the
 * reveal animates to. StartStage hands the subclass a reveal callback, and RequestStageFinish
 * leads to CompletelyFinishThisStage, which raises the finish event. The scale sequence and the
 * fade are kept as members so that a later step can stop them.
 */
#include "game/ui/FinishPanelStageBase.h"

#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/flow/GameManager.h"

namespace game {

engine::CanvasGroup* FinishPanelStageBase::CanvasGroup() {
    if (engine::CanvasGroup* group = canvasGroup_.Get()) return group;
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup_ = group;
    return group;
}

void FinishPanelStageBase::Initialize(game::GameManager* gameManager) {
    gameManager_ = gameManager;
    CanvasGroup();
    // The scales must be read before a reveal sets the children to zero. Clearing first keeps a
    // repeated call from listing a child twice.
    _originalAnimatedTransformScales.clear();
    for (const auto& ref : animatedTransforms)
        if (engine::Transform* t = ref.Get())
            _originalAnimatedTransformScales.emplace_back(t, t->localScale());
    SetStageVisible(false);
    OnInitialize();
    isInitialized_ = true;
}

void FinishPanelStageBase::SetStageVisible(bool visible) {
    engine::CanvasGroup* group = CanvasGroup();
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
    group->SetBlocksRaycasts(visible);
}

void FinishPanelStageBase::StartStage(bool instant) {
    if (isActive_) return;
    // Set before the subclass runs, so a subclass that requests the finish from inside
    // OnStartStage still leaves the stage inactive.
    isActive_ = true;
    OnStartStage(instant, [this] { Reveal(); });
}

void FinishPanelStageBase::Reveal() {
    isStageEverPlayed_ = true;
    SetStageVisible(true);
    CanvasGroup()->SetInteractable(false);  // usable once every child has arrived
    PlayScaleAnimation(true, [this] {
        CanvasGroup()->SetInteractable(true);
        OnScaleTweenCompleted();
    });
}

void FinishPanelStageBase::PlayScaleAnimation(bool revealing, std::function<void()> onComplete) {
    scaleSequence_.Kill();
    scaleSequence_ = engine::Tweens::Sequence();
    engine::Random& random = engine::Random::Global();
    for (const auto& [ref, scale] : _originalAnimatedTransformScales) {
        engine::Transform* t = ref.Get();
        // A child destroyed since Initialize is skipped.
        if (!t) continue;
        const glm::vec3 target = revealing ? scale : glm::vec3(0.0f);
        t->SetLocalScale(revealing ? glm::vec3(0.0f) : scale);
        engine::Ref<engine::Transform> weak(t);
        // Each child starts at its own moment within the first 0.3 s and takes 0.5 s, so the whole
        // sequence lasts at most about 0.8 s.
        scaleSequence_.Insert(random.Range(0.0f, kScaleMaxDelay),
                              engine::DOScale(t, target, kScaleDuration)
                                  .SetEase(engine::Ease::OutBack)
                                  .OnComplete([weak, target] {
                                      // Puts the child on its exact target once its tween ends;
                                      // the weak reference covers a child destroyed on the way.
                                      if (engine::Transform* tr = weak.Get())
                                          tr->SetLocalScale(target);
                                  }));
    }
    scaleSequence_.SetLink(gameObject()).OnComplete(std::move(onComplete));
}

void FinishPanelStageBase::RequestStageFinish(bool instant) {
    OnBeforeRequestStageFinish();
    isActive_ = false;
    // A reveal still running must not make the stage usable again after this point.
    scaleSequence_.Kill();
    // A stage that was never revealed is still at alpha 0, so there is nothing to fade.
    if (!isStageEverPlayed_ || instant) {
        CompletelyFinishThisStage();
        return;
    }
    engine::CanvasGroup* group = CanvasGroup();
    // Stops further clicks during the fade, while raycasts stay blocked until the stage is hidden.
    group->SetInteractable(false);
    group->SetAlpha(1.0f);
    fadeTween_.Kill();
    fadeTween_ = engine::DOFade(group, 0.0f, kFadeDuration)
                     .SetEase(engine::Ease::Linear)
                     .SetLink(gameObject())
                     .OnComplete([this] { CompletelyFinishThisStage(); });
}

void FinishPanelStageBase::CompletelyFinishThisStage() {
    isStageEverPlayed_ = false;
    SetStageVisible(false);
    // Raised last, so listeners find the stage hidden and inactive and may start it again.
    OnStageFinish(this);
}

void FinishPanelStageBase::OnDestroy() {
    scaleSequence_.Kill();
    fadeTween_.Kill();
    OnStageFinish.Clear();
    OnScaleTweenCompleted.Clear();
}

}  // namespace game
