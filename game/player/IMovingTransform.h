#pragma once
// Something that moves along the track (a sliding gate, a patrolling enemy): a sticky bomb
// parents itself to the moving transform so it rides along.

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

/// A moving element.
class IMovingTransform {
public:
    virtual ~IMovingTransform() = default;
    /// The collider that moves.
    virtual engine::Collider* MovingCollider() const = 0;
    /// The transform that moves.
    virtual engine::Transform* MovingTransform() const = 0;
};

}  // namespace game
