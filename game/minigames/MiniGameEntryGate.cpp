/*
 * Shows a mini-game's level and progress, and fades out on request. The owner sets the text and
 * the fill target; Update moves the bar towards that target once Initialize has run. Hide starts a
 * tween that feeds ApplyAlpha and finally destroys the game object.
 */
#include "game/minigames/MiniGameEntryGate.h"

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

#include <algorithm>

namespace game {

std::string MiniGameEntryGate::LevelText(int level, bool maxed) {
    return maxed ? std::string("MAX") : "Level - " + std::to_string(level);
}

void MiniGameEntryGate::Initialize() {
    if (engine::BoxCollider* box = projectileBlockerBox.Get()) {
        box->SetSize(glm::vec3(canvasSize.x, canvasSize.y, 0.15f));
        // The centre is raised by half the height so the box's bottom sits at local y 0: a height
        // of 3 puts it at 1.5.
        box->SetCenter(glm::vec3(0.0f, canvasSize.y * 0.5f, 0.0f));
    }
    isInitialized_ = true;
}

void MiniGameEntryGate::SetLevelText(const std::string& text) {
    if (engine::TextMesh3D* t = levelText.Get()) t->SetText(text);
}

void MiniGameEntryGate::Hide() {
    // A second call would start another fade and another destroy.
    if (isHiding_) return;
    isHiding_ = true;
    engine::Ref<MiniGameEntryGate> self(this);
    engine::Tweens::To<float>([self] { return self ? self->alpha_ : 0.0f; },
                              [self](float a) {
                                  if (MiniGameEntryGate* gate = self.Get()) gate->ApplyAlpha(a);
                              },
                              0.0f, fadeOutDuration)
        .SetEase(engine::Ease::OutCubic)
        .SetLink(gameObject())
        .OnComplete([self] {
            if (MiniGameEntryGate* gate = self.Get()) engine::Destroy(gate->gameObject());
        });
}

void MiniGameEntryGate::ApplyAlpha(float alpha) {
    alpha_ = alpha;
    if (engine::TextMesh3D* t = levelText.Get()) t->SetAlpha(alpha);
    for (const engine::MaterialPtr& m : fadingMaterials) {
        if (!m) continue;
        glm::vec4 c = m->color();
        c.a = alpha;
        m->SetColor(c);
    }
}

void MiniGameEntryGate::Update() {
    if (!isInitialized_) return;
    // Each frame closes a share of the gap: at speed 10 and a frame of 0.02 seconds that is a
    // fifth, so a bar at 0 with target 0.5 moves to 0.1. The clamp stops a long frame from
    // overshooting.
    if (fillAmount_ <= _fillTarget)
        fillAmount_ += (_fillTarget - fillAmount_) *
                       std::clamp(_fillSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    else
        fillAmount_ = _fillTarget;
    if (engine::Transform* bar = progressBarImage.Get()) {
        glm::vec3 s = bar->localScale();
        // A tiny minimum keeps the bar's x scale from becoming zero.
        s.x = std::max(fillAmount_, 0.0001f);
        bar->SetLocalScale(s);
    }
}

}  // namespace game
