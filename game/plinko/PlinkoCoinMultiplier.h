#pragma once
// A coin multiplier: a cup at the bottom of the Plinko board that pays its level's value for
// every coin falling into it. Two of one level merge into one of the next.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class MeshRenderer;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

class Coin;
class PlayerWallet;
class PlinkoCoinMultiplierSpawner;
class PlinkoMultiplierHolder;

/// Multiplier component of the PlinkoCoinMultiplierPrefab template.
class PlinkoCoinMultiplier final : public engine::Component {
public:
    /// Income source of every multiplier.
    static constexpr const char* IncomeID = "PlinkoCoinMultiplier";
    /// Tween id shared by every multiplier's punch.
    static constexpr int PunchTweenId = 977;
    /// Seconds of each leg of a move into a slot (move, then turn).
    static constexpr float MoveLegDuration = 0.2f;

    /// Shows "x" and the value.
    engine::Ref<engine::TextMesh3D> levelText;
    /// Its material shows the level.
    engine::Ref<engine::MeshRenderer> mRenderer;
    /// Where the floating money text starts (this object when unset).
    engine::Ref<engine::Transform> moneyNotificationTransform;
    /// One material per level, cycled (PlinkoCoinMultiplierMaterials).
    std::vector<engine::MaterialPtr> levelMaterials;
    /// The wallet paid into; the main wallet when unset.
    engine::Ref<PlayerWallet> wallet;

    /// The value a level pays per coin (PlinkoCoinMultiplierValues, continued past its end).
    static float ValueOfLevel(int level);
    /// The label of a level: "x" and the value in the general number format.
    static std::string LabelOfLevel(int level);
    /// A new multiplier of the configured template under parent, or nullptr (logged) when the
    /// template is unset or makes no multiplier.
    static PlinkoCoinMultiplier* Create(int level, engine::Transform* parent);

    /// The level, 0 for a new multiplier.
    int Level() const { return level_; }
    /// True once Init has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Value paid per coin, before the income multiplier.
    float Value() const { return ValueOfLevel(level_); }
    /// The slot visual it rests in.
    engine::Transform* CurrentParent() const { return _currentParent.Get(); }
    /// The holder it belongs to, or nullptr.
    PlinkoMultiplierHolder* Holder() const { return _multiplierHolder.Get(); }
    /// The spawner it belongs to, or nullptr.
    PlinkoCoinMultiplierSpawner* Spawner() const { return _spawner.Get(); }

    /// Stores the level, takes the wallet, sets material and text.
    void Init(int level);
    /// Re-parents into parent keeping the world position, scale 1, then moves to the slot's
    /// origin and turns to its rotation; onComplete when there. Returns this multiplier.
    PlinkoCoinMultiplier& SetPosition(engine::Transform* parent, std::function<void()> onComplete);
    /// SetPosition with the current parent.
    void ResetPositionBack(std::function<void()> onComplete);
    /// Moves into target's slot; on arrival clears its own links, raises target's level,
    /// onComplete, and destroys itself.
    void MoveToMerge(PlinkoCoinMultiplier* target, std::function<void()> onComplete);
    /// Level + 1, stored through its slot, material and text updated.
    void IncreaseLevel();
    /// Empties its slot (which stores -1) and drops both links.
    void ClearHolderData();
    /// Links it to a holder (dropping a spawner link).
    void LinkHolder(PlinkoMultiplierHolder* holder);
    /// Links it to a spawner (dropping a holder link).
    void LinkSpawner(PlinkoCoinMultiplierSpawner* spawner);
    /// Pays for a coin that can still be collected; true when it paid.
    bool CollectCoin(Coin* coin);

    /// Collects coins entering its trigger while initialised.
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Refresh();
    void Punch();

    int level_ = 0;
    bool isInitialized_ = false;
    engine::Ref<PlayerWallet> _wallet;
    engine::Ref<engine::Transform> _currentParent;
    engine::Ref<PlinkoCoinMultiplierSpawner> _spawner;
    engine::Ref<PlinkoMultiplierHolder> _multiplierHolder;
};

}  // namespace game
