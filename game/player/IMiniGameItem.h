#pragma once
// The projectile's view of a mini-game item on the track (a coin, or a container item).

namespace game {

class IBombContainer;

/// A mini-game item: a bomb that touches one stops dealing damage.
class IMiniGameItem {
public:
    virtual ~IMiniGameItem() = default;
    /// The bomb container of a container item, or nullptr for raw items.
    virtual IBombContainer* BombContainer() const = 0;
};

}  // namespace game
