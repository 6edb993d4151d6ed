#pragma once
// The player's view of obstacles and speed bands (both sit on the "Obstacle" layer).

namespace game {

/// An obstacle the player runs into: knocks the player back.
class IObstacle {
public:
    virtual ~IObstacle() = default;
};

/// Which way a speed band's arrows scroll.
enum class SpeedBandDirection {
    /// Speeds the player up.
    Forward = 0,
    /// Slows the player down.
    Backward = 1,
};

/// A speed band: changes the player's speed while the player is on it.
class ISpeedBand : public virtual IObstacle {
public:
    /// The band's scrolling direction.
    virtual SpeedBandDirection SlideDirection() const = 0;
};

}  // namespace game
