#pragma once
// Runs every skill of the skill configuration for each level: forwards the thrower's events to
// them and supplies the muzzle layout of each volley.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

class MainPlayerController;
class Projectile;
class ProjectileThrower;
class SkillBase;
class SkillConfigs;

/// Scene component owned by the gameplay controller.
class SkillManager : public engine::Component {
public:
    /// The skill configuration asset (shared with whoever loaded it).
    std::shared_ptr<SkillConfigs> skillConfigs;

    /// Makes skillConfigs the live configuration (once, when the gameplay controller starts).
    void Initialize();
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// For every level, right after its player was made: listens to the player's thrower, and
    /// re-initialises and activates every skill.
    void Prepare(MainPlayerController* player);

    /// Appends a skill to the active list unless it is there.
    void ActivateSkill(SkillBase* skill);
    /// Removes a skill from the active list.
    void DeactivateSkill(SkillBase* skill);
    /// The first skill that is a T, or nullptr.
    template <typename T>
    T* TryGetSkill() const {
        for (SkillBase* s : allSkills_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    /// Every skill of the configuration, in declaration order.
    const std::vector<SkillBase*>& AllSkills() const { return allSkills_; }
    /// The skills that receive events, in activation order.
    const std::vector<SkillBase*>& ActiveSkills() const { return activeSkills_; }
    /// Muzzle offsets handed to the thrower (one zero offset).
    const std::vector<glm::vec3>& MuzzleOffsets() const { return muzzleOffsets_; }
    /// Muzzle angles handed to the thrower (none).
    const std::vector<float>& MuzzleAngles() const { return muzzleAngles_; }

    void OnDestroy() override;

private:
    void Thrower_OnBeforeShoot(ProjectileThrower* thrower);

    bool isInitialized_ = false;
    std::vector<SkillBase*> allSkills_;
    std::vector<SkillBase*> activeSkills_;
    engine::Ref<MainPlayerController> player_;
    std::vector<glm::vec3> muzzleOffsets_;
    std::vector<float> muzzleAngles_;
    engine::SubscriptionBag throwerSubscriptions_;
};

}  // namespace game
