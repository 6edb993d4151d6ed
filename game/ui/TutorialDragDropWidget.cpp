/*
 * Plays a drag hint as one looping tween sequence, built on enable and killed on disable. A pass
 * shows the hand, shrinks it to 0.8 while the ring fades in, slides it to the drop target, then
 * restores its size while the ring fades out. LateUpdate copies the hand's position to the ring,
 * so the sequence moves only the hand.
 */
#include "game/ui/TutorialDragDropWidget.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Image.h"

#include <memory>

namespace game {
void TutorialDragDropWidget::OnEnable() {
    engine::Image* hand = handImage.Get();
    engine::Image* ring = tapImage.Get();
    if (!hand || !ring) {
        engine::Log::Warning(
            "TutorialDragDropWidget '{}': hand or ring image missing; no animation",
            gameObject()->name());
        return;
    }
    // The reset comes before the target and tween checks, so leaving early at either one shows
    // nothing. It also clears what an earlier run, killed in mid-pass, may have left behind.
    for (engine::Image* image : {hand, ring}) {
        image->transform()->SetLocalPosition(glm::vec3(0.0f));
        image->transform()->SetLocalScale(glm::vec3(1.0f));
        image->SetAlpha(0.0f);
    }
    engine::Transform* target = dropTarget.Get();
    if (!target) {
        engine::Log::Warning("TutorialDragDropWidget '{}': no drop target; no animation",
                             gameObject()->name());
        return;
    }
    if (!engine::TweenManager::Current()) return;

    // The callbacks capture Refs and resolve them on each call, so an image destroyed while the
    // loop runs is skipped instead of being reached through a dangling pointer.
    engine::Ref<engine::Image> handRef = hand;
    engine::Ref<engine::Image> ringRef = ring;
    sequence_ = engine::Tweens::Sequence();
    // Opens each pass: the hand, hidden by the reset above, appears here, and the ring starts from
    // transparent again.
    sequence_.AppendCallback([handRef, ringRef] {
        if (engine::Image* h = handRef.Get()) h->SetAlpha(1.0f);
        if (engine::Image* r = ringRef.Get()) {
            r->SetAlpha(0.0f);
            r->transform()->SetLocalScale(glm::vec3(1.0f));
        }
    });
    // The four waits take 0.35, 0.15, 0.15 and 0.35 of pauseTime, which add up to one whole. With
    // the defaults a pass lasts 0.5 + 2 * 0.25 + 0.5 = 1.5 seconds.
    sequence_.AppendInterval(pauseTime * 0.35f);
    sequence_.Append(engine::DOScale(hand->transform(), 0.8f, tapAnimationTime));
    sequence_.Join(engine::DOFade(ring, 1.0f, tapAnimationTime).SetEase(engine::Ease::InCubic));
    sequence_.AppendInterval(pauseTime * 0.15f);
    // The drag runs from the hand's start to wherever the target is on screen while it moves:
    // UI positions are only known after a layout pass (not yet when the widget is enabled) and
    // change with the window, so the target is read again at every step.
    auto progress = std::make_shared<float>(0.0f);
    engine::Ref<engine::Transform> targetRef = target;
    // The getter and the setter share `progress` on the heap because both outlive this call. The
    // tween runs over a plain 0 to 1 and not over a position, which lets the end point change
    // under way.
    sequence_.Append(engine::Tweens::To(
                         [progress] { return *progress; },
                         [progress, handRef, targetRef](float p) {
                             *progress = p;
                             engine::Image* h = handRef.Get();
                             engine::Transform* to = targetRef.Get();
                             if (!h || !to) return;
                             // The target's world position is converted to the space of the hand's
                             // parent, since a local position is what gets set. The drag starts at
                             // the local origin, so scaling the end point is enough: with end
                             // (200, -100, 0) and p = 0.5 the hand is at (100, -50, 0).
                             engine::Transform* parent = h->transform()->parent();
                             const glm::vec3 end =
                                 parent ? parent->InverseTransformPoint(to->position())
                                        : to->position();
                             h->transform()->SetLocalPosition(end * p);
                         },
                         1.0f, moveAnimationTime)
                         .SetEase(engine::Ease::OutSine));
    sequence_.AppendInterval(pauseTime * 0.15f);
    sequence_.Append(engine::DOScale(hand->transform(), 1.0f, tapAnimationTime));
    sequence_.Join(engine::DOFade(ring, 0.0f, tapAnimationTime).SetEase(engine::Ease::InCubic));
    sequence_.AppendInterval(pauseTime * 0.35f);
    sequence_.SetLoops(-1, engine::LoopType::Restart).SetLink(gameObject());
}

void TutorialDragDropWidget::OnDisable() {
    sequence_.Kill();
}

void TutorialDragDropWidget::LateUpdate() {
    engine::Image* hand = handImage.Get();
    engine::Image* ring = tapImage.Get();
    // Copying local positions lines the two up only while the hand and the ring sit in the same
    // parent space.
    if (hand && ring) ring->transform()->SetLocalPosition(hand->transform()->localPosition());
}

}  // namespace game
