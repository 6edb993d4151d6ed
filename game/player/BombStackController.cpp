/*
 * Keeps a row of bombs trailing the player, spreads the gun power level over them and hands them
 * out in turn. Index 0 is the bomb handed out last, and the others follow, with index k heading
 * for slot k - 1. GetBomb rotates the row, DeactivateTargetBombVisual hides the new front and
 * restores the rest, and Update moves the trail. For a gate, GetReplacableBombs picks candidates
 * and ReplaceBomb swaps one in place, keeping its power. Initialize has to run first, and an index
 * whose bomb could not be made stays empty.
 */
#include "game/player/BombStackController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/economy/UpgradeItemBase.h"
#include "game/economy/UpgradesController.h"
#include "game/player/Bomb.h"
#include "game/player/MainPlayerController.h"
#include "game/player/SkillConfigs.h"

#include <glm/common.hpp>

#include <algorithm>

namespace game {

// Every bomb starts at 1 and each level above the first adds one point, shared evenly with the
// remainder going to the back. For 3 bombs at level 6, step is 5, c is 1 and r is 2: indices 1 and
// 2 get 3 and index 0 gets 2, which totals 8.
float BombStackController::PowerForIndex(int index, int bombCount, int powerUpgradeLevel) {
    if (bombCount <= 0) return 1.0f;
    const int step = powerUpgradeLevel - 1;
    const int c = step / bombCount;  // C++ division truncates toward zero, as the rule asks
    const int r = step - bombCount * c;
    return static_cast<float>(c + 1 + ((bombCount - 1 - index) < r ? 1 : 0));
}

glm::vec3 BombStackController::SlotPosition(int slot) const {
    const MainPlayerController* player = player_.Get();
    const glm::vec3 origin = player ? player->transform()->position() : transform()->position();
    // The row runs along world -Z whatever way the player faces, raised by half a unit.
    return origin + glm::vec3(0.0f, 0.0f, -1.0f) * bombZSpacing * static_cast<float>(slot) +
           glm::vec3(0.0f, 0.5f, 0.0f);
}

void BombStackController::Initialize(MainPlayerController* player,
                                     UpgradesController* upgradesController) {
    player_ = player;
    upgradesController_ = upgradesController;
    // Dropped before subscribing again, so a second Initialize does not handle each upgrade twice.
    upgradeSubscription_.Reset();
    if (upgradesController)
        upgradeSubscription_ =
            upgradesController->OnItemUpgraded.Subscribe([this](UpgradeItemBase* item, int level) {
                UpgradesController_OnItemUpgraded(item, level);
            });
    for (auto& b : bombs_)
        if (Bomb* bomb = b.Get()) engine::DestroyImmediate(bomb->gameObject());
    // A negative count is raised to 0 first, as the cast would turn it into a huge size.
    bombs_.assign(static_cast<std::size_t>(std::max(maxBombCount, 0)), engine::Ref<Bomb>());

    engine::World* world = engine::World::Current();
    const SkillConfigs* skills = SkillConfigs::Instance();
    for (int i = 0; i < maxBombCount && world; ++i) {
        engine::GameObject* go =
            world->templates().Instantiate(world->scene(), bombPrefab, transform());
        Bomb* bomb = go ? go->GetComponent<Bomb>() : nullptr;
        if (!bomb) {
            engine::Log::Error(
                "BombStackController: template '{}' made no Bomb; the stack is short", bombPrefab);
            if (go) engine::DestroyImmediate(go);
            // The index stays empty instead of closing up, so the other bombs keep their places;
            // later loops skip it.
            continue;
        }
        go->transform()->SetPositionAndRotation(SlotPosition(i), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (skills) bomb->SetVisual(skills->DefaultBombVisual);
        // Update moves from this stored position, so without it the bomb would start its follow
        // from the world origin.
        bomb->SetLastPosition(go->transform()->position());
        bombs_[static_cast<std::size_t>(i)] = bomb;
    }
    // The same number the upgrade event reports (the readable level), so a bought level shows
    // in this stack and in every stack made after it.
    const UpgradeItemBase* power =
        upgradesController ? upgradesController->ItemFor(UpgradeTarget::GunPower) : nullptr;
    // Has to follow the creation loop, because only bombs already in the row receive a power.
    // Without an upgrade item level 1 applies, which gives each bomb 1.
    UpdateStackPowerValues(power ? power->ReadableLevelIndex() : 1);
    StopAllParticles();
    isInitialized_ = true;
    isActive_ = true;
}

void BombStackController::UpgradesController_OnItemUpgraded(UpgradeItemBase* item,
                                                            int readableLevelIndex) {
    if (item && item->Target() == UpgradeTarget::GunPower)
        UpdateStackPowerValues(readableLevelIndex);
}

void BombStackController::UpdateStackPowerValues(int powerUpgradeLevel) {
    const int n = static_cast<int>(bombs_.size());
    // Power goes by current index, so after rotations an upgrade gives the larger shares to
    // whichever bombs are at the back now.
    for (int i = 0; i < n; ++i)
        if (Bomb* bomb = bombs_[static_cast<std::size_t>(i)].Get())
            bomb->UpdatePower(PowerForIndex(i, n, powerUpgradeLevel), bomb->Skill());
}

Bomb* BombStackController::BombAt(int index) const {
    if (index < 0 || index >= static_cast<int>(bombs_.size())) return nullptr;
    return bombs_[static_cast<std::size_t>(index)].Get();
}

Bomb* BombStackController::GetBomb() {
    if (bombs_.empty()) return nullptr;
    teleport_ = true;
    // [A, B, C] becomes [B, C, A] and B is returned. A, handed out before, is now last, and
    // teleport_ lets Update put it straight on the last slot instead of gliding there.
    std::rotate(bombs_.begin(), bombs_.begin() + 1, bombs_.end());
    return bombs_[0].Get();
}

void BombStackController::DeactivateTargetBombVisual() {
    if (bombs_.empty()) return;
    if (Bomb* thrown = bombs_[0].Get()) thrown->SetActiveState(false);
    // The bomb hidden by the previous call is now at the back, so the rest are attached to the
    // stack again, reset in scale and rotation, and shown.
    for (std::size_t i = 1; i < bombs_.size(); ++i) {
        Bomb* bomb = bombs_[i].Get();
        if (!bomb) continue;
        engine::Transform* t = bomb->transform();
        t->SetParent(transform(), true);
        t->SetLocalScale(glm::vec3(1.0f));
        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        bomb->SetActiveState(true);
    }
}

std::vector<Bomb*> BombStackController::GetReplacableBombs(int count) {
    std::vector<Bomb*> result;
    const int n = static_cast<int>(bombs_.size());
    if (count > n) {
        engine::Log::Warning(
            "BombStackController: {} bombs asked for a gate, {} carried; offering {}", count, n, n);
        // Lowering the count also keeps the index count - k - 1 used below within the row.
        count = n;
    }
    if (count <= 0) return result;
    // Bombs without a skill go first, from the back, so a gate costs the player a skill only when
    // too few plain ones are left.
    for (int i = n - 1; i >= 0; --i) {
        Bomb* bomb = bombs_[static_cast<std::size_t>(i)].Get();
        if (bomb && !bomb->Skill()) {
            result.push_back(bomb);
            if (static_cast<int>(result.size()) == count) return result;
        }
    }
    // Then skilled bombs from the front. Each index is offered once: a bomb offered twice would
    // be replaced twice, and the second gate bomb would be left in the trail outside the stack.
    auto offered = [&result](Bomb* b) {
        return std::find(result.begin(), result.end(), b) != result.end();
    };
    const int k = static_cast<int>(result.size());
    // Starts as many places in as bombs are still needed. With 4 bombs, 3 wanted and only 1 and 3
    // plain, k is 2, so i starts at 0 and the result is 3, 1, 0.
    for (int i = count - k - 1; i >= 0 && static_cast<int>(result.size()) < count; --i) {
        Bomb* bomb = bombs_[static_cast<std::size_t>(i)].Get();
        if (!offered(bomb)) result.push_back(bomb);
    }
    // Covers front places that were already offered. If 0 and 3 are the plain ones, the loop above
    // finds 0 taken and adds nothing, and this one adds 1.
    for (int i = 0; i < n && static_cast<int>(result.size()) < count; ++i) {
        Bomb* bomb = bombs_[static_cast<std::size_t>(i)].Get();
        if (!offered(bomb)) result.push_back(bomb);
    }
    return result;
}

void BombStackController::ReplaceBomb(Bomb* newBomb, Bomb* oldBomb) {
    auto it =
        oldBomb ? std::find_if(bombs_.begin(), bombs_.end(),
                               [oldBomb](const engine::Ref<Bomb>& b) { return b.Get() == oldBomb; })
                : bombs_.end();
    // A null bomb on either side, or an old bomb no longer in the row, leaves the stack as it was.
    if (!newBomb || it == bombs_.end()) {
        engine::Log::Warning("Couldn't find the bomb");
        StopAllParticles();
        return;
    }
    // Read before the old bomb is destroyed; the newcomer inherits the power of the place it takes
    // and keeps its own skill.
    const float power = oldBomb->Power();
    engine::Destroy(oldBomb->gameObject());
    *it = newBomb;
    newBomb->transform()->SetParent(transform(), true);
    newBomb->UpdatePower(power, newBomb->Skill());
    // The follow then starts where the new bomb stands, so it glides into the row from there.
    newBomb->SetLastPosition(newBomb->transform()->position());
    StopAllParticles();
}

void BombStackController::StopAllParticles() {
    for (auto& b : bombs_)
        if (Bomb* bomb = b.Get()) bomb->KillParticles();
}

void BombStackController::Update() {
    if (!isInitialized_ || !isActive_) return;
    const float dt = engine::Time::DeltaTime();
    const int n = static_cast<int>(bombs_.size());
    // Index 0 is left out, as the bomb handed out is not part of the trail.
    for (int k = 1; k < n; ++k) {
        Bomb* bomb = bombs_[static_cast<std::size_t>(k)].Get();
        if (!bomb) continue;
        engine::Transform* t = bomb->transform();
        const glm::vec3 slot = SlotPosition(k - 1);
        // Bombs further back follow more slowly. With a followSpeedLerper of 15 and a frame of
        // 0.02, k = 1 covers 0.24 of the gap and k = 4 covers 0.06. The clamp stops a long frame
        // from overshooting the slot and a negative factor from driving a bomb away from it.
        const float f =
            glm::clamp(dt * (followSpeedLerper - 3.0f * static_cast<float>(k)), 0.0f, 1.0f);
        // The stored world position is used because the transform also moves with its parent
        // between frames.
        glm::vec3 p = bomb->LastPosition();
        p += (slot - p) * f;
        if (teleport_ && k == n - 1) {
            p = slot;
            teleport_ = false;
        }
        t->SetPosition(p);
        bomb->SetLastPosition(p);
    }
}

void BombStackController::OnDestroy() {
    // The handler captures this object, so it must not outlive it.
    upgradeSubscription_.Reset();
}

}  // namespace game
