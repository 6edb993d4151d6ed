#pragma once
// The projectile's view of a mini-game bomb container (the barrel bombs jump into).

namespace engine {
class Transform;
}

namespace game {

/// A container that takes thrown bombs in.
class IBombContainer {
public:
    virtual ~IBombContainer() = default;
    /// True while the container still takes bombs (health not 0).
    virtual bool CanAddBomb() const = 0;
    /// The bomb's hit, health points.
    virtual void Damage(float damage) = 0;
    /// The bomb arrived inside; true when that produced the hit effects.
    virtual bool DropBombInside() = 0;
    /// The opening bombs jump into.
    virtual engine::Transform* HoleTransform() const = 0;
    /// Where a bomb settles inside.
    virtual engine::Transform* BombRestPoint() const = 0;
};

}  // namespace game
