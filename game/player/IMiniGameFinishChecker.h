#pragma once
// Marks the finish line of a mini-game: the player stops throwing and steering when it passes.

namespace game {

/// The finish line of a mini-game (a component on the line's trigger collider).
class IMiniGameFinishChecker {
public:
    virtual ~IMiniGameFinishChecker() = default;
};

}  // namespace game
