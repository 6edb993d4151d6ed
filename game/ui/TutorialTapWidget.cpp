/*
 * Plays a tap hint as one looping tween sequence, built on enable and killed on disable. After a
 * rest the hand shrinks to 0.8, then the ring flashes up and grows to double size while it fades
 * and the hand returns to full size. The hand's position is never written here, so it taps
 * wherever it was placed, and LateUpdate brings the ring to it.
 */
#include "game/ui/TutorialTapWidget.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UITweens.h"
#include "engine/ui/Image.h"

namespace game {
void TutorialTapWidget::OnEnable() {
    engine::Image* hand = handImage.Get();
    engine::Image* ring = tapImage.Get();
    if (!hand || !ring) {
        engine::Log::Warning("TutorialTapWidget '{}': hand or ring image missing; no animation",
                             gameObject()->name());
        return;
    }
    hand->transform()->SetLocalScale(glm::vec3(1.0f));
    ring->transform()->SetLocalScale(glm::vec3(1.0f));
    ring->SetAlpha(0.0f);
    if (!engine::TweenManager::Current()) return;  // a world without tweens shows a still hand

    // Half for the press, half for the release: 0.25 seconds each by default, so a pass with its
    // 0.25 second pause lasts 0.75.
    const float h = animationTime * 0.5f;
    engine::Ref<engine::Image> ringRef = ring;
    sequence_ = engine::Tweens::Sequence();
    // The burst leaves the ring doubled in size, so each pass puts it back before the next one.
    sequence_.AppendCallback([ringRef] {
        if (engine::Image* r = ringRef.Get()) {
            r->SetAlpha(0.0f);
            r->transform()->SetLocalScale(glm::vec3(1.0f));
        }
    });
    sequence_.AppendInterval(pauseTime);
    sequence_.Append(engine::DOScale(hand->transform(), 0.8f, h));
    // A callback makes the ring appear at once when the press is deepest, and gives the fade below
    // its full starting alpha.
    sequence_.AppendCallback([ringRef] {
        if (engine::Image* r = ringRef.Get()) r->SetAlpha(1.0f);
    });
    sequence_.Append(engine::DOFade(ring, 0.0f, h).SetEase(engine::Ease::InCubic));
    // Joined, not appended, so the growth and the hand's release run alongside the fade.
    sequence_.Join(engine::DOScale(ring->transform(), 2.0f, h));
    sequence_.Join(engine::DOScale(hand->transform(), 1.0f, h));
    sequence_.SetLoops(-1, engine::LoopType::Restart).SetLink(gameObject());
}

void TutorialTapWidget::OnDisable() {
    sequence_.Kill();
}

void TutorialTapWidget::LateUpdate() {
    engine::Image* hand = handImage.Get();
    engine::Image* ring = tapImage.Get();
    if (hand && ring) ring->transform()->SetLocalPosition(hand->transform()->localPosition());
}

}  // namespace game
