#pragma once
// A multiplier slot on the Plinko board. Its content is stored under its index, so the board's
// arrangement carries over from level to level; some slots unlock only at later levels.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class GameObject;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

class PlinkoCoinMultiplier;

/// Holder slot component.
class PlinkoMultiplierHolder final : public engine::Component {
public:
    /// Key prefix of a holder's stored level; the holder's index follows.
    static constexpr const char* CoinMultiplierLevelPrefKey = "CoinMultiplierLevelOnIndex";

    /// Where its multiplier rests (this object when unset).
    engine::Ref<engine::Transform> visualParent;
    /// Shown while locked.
    engine::Ref<engine::GameObject> lockVisual;
    /// "LV " and unlockLevel.
    engine::Ref<engine::TextMesh3D> lockText;
    /// Locked while the readable level number is at most this.
    int unlockLevel = 0;

    /// The stored key of a holder index.
    static std::string KeyOf(int index);
    /// The stored level of a holder index; anything below 0 (or unreadable) is -1, empty.
    static int StoredLevelOf(int index);

    /// Its position in the stage's holder array.
    int Index() const { return _index; }
    /// True while the readable level number (stored level index + 1) is <= unlockLevel.
    bool IsLocked() const;
    /// The stored level, -1 when empty.
    int StoredLevel() const { return StoredLevelOf(_index); }
    /// True when a level is stored (a locked holder keeps its level but shows nothing).
    bool HasMultiplier() const { return StoredLevel() >= 0; }
    /// Its multiplier object, or nullptr.
    PlinkoCoinMultiplier* Multiplier() const { return _multiplier.Get(); }
    /// The transform multipliers rest in.
    engine::Transform* VisualParent() const;

    /// Stores the index, shows the lock while locked, and restores a stored multiplier when
    /// unlocked.
    void Initialize(int index);
    /// Stores m and its level (-1 for none), linking m to this holder.
    void SetMultiplier(PlinkoCoinMultiplier* m);

private:
    int _index = 0;
    engine::Ref<PlinkoCoinMultiplier> _multiplier;
};

}  // namespace game
