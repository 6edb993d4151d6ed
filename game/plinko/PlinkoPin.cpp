/*
 * Answers a collision with a scale punch, a click and a haptic; the shared tween id lets a new
 * punch end the one before it.
 */
#include "game/plinko/PlinkoPin.h"

#include "engine/platform/HapticPreset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/HapticManager.h"
#include "game/presentation/SoundID.h"

namespace game {

void PlinkoPin::Punch() {
    engine::Tweens::Kill(PunchTweenId, true);
    engine::Transform* target = punchTarget ? punchTarget.Get() : transform();
    engine::Ref<engine::Transform> t = target;
    engine::DOPunchScale(target, punch, PunchDuration, 10, 1.0f)
        .SetId(PunchTweenId)
        .SetLink(gameObject())
        .SetAutoKill(true)
        .OnComplete([t] {
            // The scale is set to exactly 1 whatever the punch left, so a punch target has to have
            // a rest scale of 1.
            if (engine::Transform* pin = t.Get()) pin->SetLocalScale(glm::vec3(1.0f));
        });
    AudioManager::PlaySound(SoundID::Button);
    HapticManager::DoHaptic(engine::HapticPreset::LightImpact, false);
}

void PlinkoPin::OnCollisionEnter(const engine::Collision&) {
    Punch();
}

}  // namespace game
