#pragma once
// The finish line of a mini-game: when the player's trigger touches its collider the player
// stops throwing and steering.

#include "engine/scene/Component.h"
#include "game/player/IMiniGameFinishChecker.h"

namespace game {

/// Marker component on the finish line's trigger collider.
class MiniGameFinishChecker final : public engine::Component, public IMiniGameFinishChecker {};

}  // namespace game
