#pragma once
// The player's carried bombs: a short trail behind the character that works as a carousel. Each
// throw takes the next bomb into the hand; bomb gates swap trail bombs for skill bombs; the
// Power upgrade raises the powers one bomb at a time.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

namespace game {

class Bomb;
class MainPlayerController;
class UpgradesController;
class UpgradeItemBase;

/// Scene component on the player.
class BombStackController : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    BombStackController() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Template of a carried bomb.
    std::string bombPrefab = "Bomb";
    /// Follow rate of the trail; a bomb at index k follows at (followSpeedLerper − 3k) per second.
    float followSpeedLerper = 1.0f;
    /// Distance between trail slots, world units.
    float bombZSpacing = 0.8f;
    /// Number of carried bombs.
    int maxBombCount = 4;

    /// Creates the bombs with powers from the Power upgrade's level and listens to upgrades.
    void Initialize(MainPlayerController* player, UpgradesController* upgradesController);
    /// True after Initialize.
    bool IsInitialized() const { return isInitialized_; }
    /// True while the trail follows the player.
    bool IsActive() const { return isActive_; }
    /// Stores the active flag.
    void SetActiveState(bool isActive) { isActive_ = isActive; }

    /// Rotates the carousel one step (the front bomb goes to the back) and returns the new front
    /// bomb, the one to throw.
    Bomb* GetBomb();
    /// The thrown bomb left the hand: hides it and shows the others back in the trail.
    void DeactivateTargetBombVisual();
    /// The bombs a bomb gate replaces, in pairing order: skill-less bombs from the back, then,
    /// when those run out, bombs from the front whatever they carry. count is capped at the
    /// number of carried bombs (logged).
    std::vector<Bomb*> GetReplacableBombs(int count);
    /// Puts newBomb in oldBomb's place (with oldBomb's power) and destroys oldBomb; logs
    /// "Couldn't find the bomb" and changes nothing when oldBomb is not carried.
    void ReplaceBomb(Bomb* newBomb, Bomb* oldBomb);
    /// Recomputes every bomb's power for a Power upgrade level (readable level: 1 for no purchase).
    void UpdateStackPowerValues(int powerUpgradeLevel);

    /// Power of the bomb at index i for N bombs and Power level n: (n − 1) / N + 1 (integer
    /// division toward zero), plus 1 for the last (n − 1) mod N indices.
    static float PowerForIndex(int index, int bombCount, int powerUpgradeLevel);
    /// World position of trail slot s.
    glm::vec3 SlotPosition(int slot) const;

    /// The carried bombs; index 0 is in the hand (or was thrown last).
    const std::vector<engine::Ref<Bomb>>& Bombs() const { return bombs_; }
    /// The bomb at an index, or nullptr.
    Bomb* BombAt(int index) const;

    void Update() override;
    void OnDestroy() override;

private:
    void UpgradesController_OnItemUpgraded(UpgradeItemBase* item, int readableLevelIndex);
    void StopAllParticles();

    bool isInitialized_ = false;
    bool isActive_ = false;
    bool teleport_ = false;
    std::vector<engine::Ref<Bomb>> bombs_;
    engine::Ref<MainPlayerController> player_;
    engine::Ref<UpgradesController> upgradesController_;
    engine::Subscription upgradeSubscription_;
};

}  // namespace game
