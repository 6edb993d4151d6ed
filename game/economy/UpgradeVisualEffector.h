#pragma once
// Particle bursts on the player, in the upgrade's colour, whenever an upgrade level is bought.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace engine {
class Transform;
}

namespace game {

class UpgradesController;
class UpgradeItemBase;

/// Scene component that answers OnItemUpgraded with one burst per target.
class UpgradeVisualEffector final : public engine::Component {
public:
    /// Template name of the burst (its root carries an UpgradeVisualParticle).
    std::string upgradeVisualParticlePrefab;
    /// Where the burst appears, in each target's local space (world units).
    glm::vec3 creationOffset{0.0f};
    /// When true the burst takes the target's rotation, otherwise none.
    bool copyTargetOrientation = false;

    /// Listens to the controller's purchases; IsInitialized and IsActive become true.
    void Initialize(UpgradesController* upgradesController);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// Bursts play only while active.
    bool IsActive() const { return isActive_; }
    /// Switches the bursts on or off.
    void SetIsActive(bool active) { isActive_ = active; }
    /// Replaces the targets (the gameplay controller passes the player at every prepare).
    void AssignTargets(const std::vector<engine::Transform*>& targets);
    /// The live targets.
    std::vector<engine::Transform*> Targets() const;

    /// Handler of OnItemUpgraded: one burst per live target, tinted with the item's colour.
    void UpgradesController_OnItemUpgraded(UpgradeItemBase* item, int readableLevelIndex);

    /// Stops following the controller.
    void OnDestroy() override;

private:
    bool isInitialized_ = false;
    bool isActive_ = false;
    std::vector<engine::Ref<engine::Transform>> targets_;
    engine::Ref<UpgradesController> _upgradesController;
    engine::Subscription itemUpgraded_;
};

}  // namespace game
