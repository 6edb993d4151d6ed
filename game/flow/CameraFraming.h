#pragma once
// How the camera frames one gameplay stage: the values the gameplay controller hands to the
// camera controller when the stage (or the active state) changes.

#include "game/flow/GameplayStage.h"

#include <optional>

namespace game {

class GameConfigs;

/// One stage framing of the camera controller.
struct CameraFraming {
    /// Distance from the target, world units.
    float distance = 0.0f;
    /// Height above the target, world units.
    float height = 0.0f;
    /// Tilt, degrees.
    float tiltAngle = 0.0f;
    /// Pan, degrees.
    float panAngle = 0.0f;
    /// y of the final offset, world units (x stays as the camera has it).
    float finalOffsetY = 0.0f;
    /// z of the final offset, world units.
    float finalOffsetZ = 0.0f;
    /// Near clip plane, world units; absent restores the camera's initial value.
    std::optional<float> nearClipDistance;
    /// Far clip plane, world units; absent restores the camera's initial value.
    std::optional<float> farClipDistance;
    /// Whether the fog follows the clip planes.
    bool adjustFog = true;
    /// Whether the camera jumps to the framing instead of easing into it.
    bool forceUpdateInstantly = false;

    /// The framing of a stage. Plinko, Plinko upgrade and mini-game stages have their own;
    /// every other stage (the pre-ending stretch too) takes the runner framing while gameplay
    /// is active and the menu framing otherwise. instant only affects those two.
    static CameraFraming ForStage(GameplayStage stage, bool isActive, bool instant,
                                  const GameConfigs& configs);

    /// Field by field.
    bool operator==(const CameraFraming&) const = default;
};

}  // namespace game
