/*
 * Spawns a tinted particle burst at each live target when the upgrades controller reports a new
 * level. Initialize subscribes to the controller, AssignTargets says where the bursts appear, and
 * the handler creates, places, tints and plays them. Both calls are needed before anything shows,
 * in either order. Each burst then ends its own life, as nothing here keeps a reference to it.
 */
#include "game/economy/UpgradeVisualEffector.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradeVisualParticle.h"
#include "game/economy/UpgradesController.h"

namespace game {

void UpgradeVisualEffector::Initialize(UpgradesController* upgradesController) {
    _upgradesController = upgradesController;
    // A repeated call lets go of the former controller first, even when the new one is null.
    itemUpgraded_.Reset();
    if (upgradesController) {
        itemUpgraded_ =
            upgradesController->OnItemUpgraded.Subscribe([this](UpgradeItemBase* item, int level) {
                UpgradesController_OnItemUpgraded(item, level);
            });
    } else {
        engine::Log::Warning("UpgradeVisualEffector: no upgrades controller to follow");
    }
    // Set without a controller as well: the component then counts as active but receives no
    // events.
    isInitialized_ = true;
    isActive_ = true;
}

void UpgradeVisualEffector::AssignTargets(const std::vector<engine::Transform*>& targets) {
    targets_.clear();
    for (engine::Transform* t : targets)
        if (t) targets_.emplace_back(t);
}

std::vector<engine::Transform*> UpgradeVisualEffector::Targets() const {
    std::vector<engine::Transform*> live;
    // References whose transform is gone are left out of the result but stay in targets_ until the
    // next AssignTargets.
    for (const auto& t : targets_)
        if (engine::Transform* target = t.Get()) live.push_back(target);
    return live;
}

void UpgradeVisualEffector::UpgradesController_OnItemUpgraded(UpgradeItemBase* item,
                                                              int readableLevelIndex) {
    if (!isActive_ || !item) return;
    const std::vector<engine::Transform*> targets = Targets();
    if (targets.empty()) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    for (engine::Transform* target : targets) {
        // Created without a parent, so the burst does not follow a target that moves on.
        engine::GameObject* burst =
            world->templates().Instantiate(world->scene(), upgradeVisualParticlePrefab, nullptr);
        if (!burst) return;  // the registry logged the unknown name; the rest would fail alike
        // The quaternion's w comes first, so 1, 0, 0, 0 means no rotation.
        const glm::quat rotation =
            copyTargetOrientation ? target->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // The offset goes through the target's transform even when the burst does not copy its
        // rotation, so it still turns with the target.
        burst->transform()->SetPositionAndRotation(target->TransformPoint(creationOffset),
                                                   rotation);
        auto* particle = burst->GetComponent<UpgradeVisualParticle>();
        if (!particle) {
            engine::Log::Warning(
                "UpgradeVisualEffector: template '{}' has no UpgradeVisualParticle",
                upgradeVisualParticlePrefab);
            engine::Destroy(burst);  // nothing would ever end its life
            continue;
        }
        // Tinted before Play, so the burst's particles start out in the item's colour.
        particle->ModifyParticleWithColors(item->BackgroundPrimaryColor);
        particle->Play();
    }
    (void)readableLevelIndex;
}

void UpgradeVisualEffector::OnDestroy() {
    // The handler captures this component, so the subscription must end with it.
    itemUpgraded_.Reset();
}

}  // namespace game
