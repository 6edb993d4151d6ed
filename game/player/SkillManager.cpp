/*
 * Connects the thrower's events to the skills of the live configuration. Initialize must come
 * first, because Prepare reads the live configuration when it rebuilds the skill lists. Prepare
 * also moves the subscriptions to the new player's thrower, after which each event goes to the
 * active skills in activation order. The lists hold plain pointers into the configuration, so it
 * must outlive their use.
 */
#include "game/player/SkillManager.h"

#include "engine/core/Log.h"
#include "game/player/MainPlayerController.h"
#include "game/player/Projectile.h"
#include "game/player/ProjectileThrower.h"
#include "game/player/SkillBase.h"
#include "game/player/SkillConfigs.h"

#include <algorithm>

namespace game {

void SkillManager::Initialize() {
    // An assigned configuration replaces the live one. Without one, a configuration that is
    // already live stays in use, and the error appears only when there is neither.
    if (skillConfigs)
        skillConfigs->Initialize();
    else if (!SkillConfigs::Instance())
        engine::Log::Error(
            "SkillManager: no skill configuration; bombs have no skills and no default look");
    isInitialized_ = true;
}

void SkillManager::Prepare(MainPlayerController* player) {
    // Dropped first, so that preparing again with the same thrower does not deliver each event
    // twice.
    throwerSubscriptions_.Clear();
    player_ = player;
    ProjectileThrower* thrower = player ? player->projectileThrower.Get() : nullptr;
    if (thrower) {
        throwerSubscriptions_.Add(thrower->OnBeforeShoot.Subscribe(
            [this](ProjectileThrower* t) { Thrower_OnBeforeShoot(t); }));
        throwerSubscriptions_.Add(thrower->OnShoot.Subscribe([this](Projectile* p) {
            // Looping by index stays valid if a skill activates another one during the event and
            // the vector reallocates. The added skill then receives this event too.
            for (std::size_t i = 0; i < activeSkills_.size(); ++i)
                activeSkills_[i]->OnPlayerShoot(p);
        }));
        throwerSubscriptions_.Add(thrower->OnProjectileHit.Subscribe(
            [this](ProjectileThrower* t, Projectile* p, engine::GameObject* hit) {
                for (std::size_t i = 0; i < activeSkills_.size(); ++i)
                    activeSkills_[i]->OnProjectileHit(t, p, hit);
            }));
        throwerSubscriptions_.Add(thrower->OnProjectileHitGround.Subscribe(
            [this](ProjectileThrower* t, Projectile* p, bool last) {
                for (std::size_t i = 0; i < activeSkills_.size(); ++i)
                    activeSkills_[i]->OnProjectileHitGround(t, p, last);
            }));
        throwerSubscriptions_.Add(
            thrower->OnProjectileMove.Subscribe([this](ProjectileThrower* t, Projectile* p) {
                for (std::size_t i = 0; i < activeSkills_.size(); ++i)
                    activeSkills_[i]->OnProjectileMove(t, p);
            }));
    } else {
        engine::Log::Warning("SkillManager: the player has no thrower; skills get no events");
    }
    SkillConfigs* configs = SkillConfigs::Instance();
    // Without a configuration the list is empty, and the subscribed events reach no skill.
    allSkills_ = configs ? configs->AllSkills() : std::vector<SkillBase*>{};
    activeSkills_.clear();
    // Two passes, so every skill has built its buffers and masks before the first one enters the
    // active list.
    for (SkillBase* skill : allSkills_) skill->Initialize();
    for (SkillBase* skill : allSkills_) ActivateSkill(skill);
}

void SkillManager::ActivateSkill(SkillBase* skill) {
    if (!skill ||
        std::find(activeSkills_.begin(), activeSkills_.end(), skill) != activeSkills_.end())
        return;
    activeSkills_.push_back(skill);
    skill->SetActive(true);
}

void SkillManager::DeactivateSkill(SkillBase* skill) {
    auto it = std::find(activeSkills_.begin(), activeSkills_.end(), skill);
    // Also covers a null skill: ActivateSkill never adds one, so it is not found and not
    // dereferenced.
    if (it == activeSkills_.end()) return;
    activeSkills_.erase(it);
    skill->SetActive(false);
}

void SkillManager::Thrower_OnBeforeShoot(ProjectileThrower* thrower) {
    // The lists are members reused for each volley. Without clearing, the third volley would hand
    // over three offsets instead of one.
    muzzleOffsets_.clear();
    muzzleAngles_.clear();
    muzzleOffsets_.push_back(glm::vec3(0.0f));
    thrower->SetMuzzleData(muzzleOffsets_, muzzleAngles_);
}

void SkillManager::OnDestroy() {
    throwerSubscriptions_.Clear();
}

}  // namespace game
