#pragma once
// A slot where bought multipliers appear in the Plinko upgrade stage; its content is stored
// under its index like a holder's.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Transform;
}

namespace game {

class PlinkoCoinMultiplier;

/// Spawner slot component.
class PlinkoCoinMultiplierSpawner final : public engine::Component {
public:
    /// Key prefix of a spawner's stored level; the spawner's index follows.
    static constexpr const char* CoinMultiplierPrefKey = "PlinkoCoinMultiplierSpawner";

    /// Where its multiplier rests (this object when unset).
    engine::Ref<engine::Transform> visualParent;

    /// The stored key of a spawner index.
    static std::string KeyOf(int index);
    /// The stored level of a spawner index; anything below 0 is -1, empty.
    static int StoredLevelOf(int index);

    /// Its position in the stage's spawner array.
    int Index() const { return _index; }
    /// True when a level is stored.
    bool HasMultiplier() const { return MultiplierLevel() >= 0; }
    /// The stored level, -1 when empty.
    int MultiplierLevel() const { return StoredLevelOf(_index); }
    /// Its multiplier object, or nullptr.
    PlinkoCoinMultiplier* Multiplier() const { return multiplier_.Get(); }
    /// The transform multipliers rest in.
    engine::Transform* VisualParent() const;

    /// Stores the index and restores a stored multiplier.
    void Initialize(int index);
    /// Makes a multiplier of level here and stores it; nullptr when none could be made (then
    /// nothing is stored).
    PlinkoCoinMultiplier* InstantiateNewMultiplier(int level);
    /// Stores m's level (-1 for none) and m, linking m to this spawner.
    void SetMultiplier(PlinkoCoinMultiplier* m);

private:
    int _index = 0;
    engine::Ref<PlinkoCoinMultiplier> multiplier_;
};

}  // namespace game
