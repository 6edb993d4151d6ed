/*
 * Maps a gameplay stage to the camera values read from the tuning asset. Three stages return their
 * own framing straight from the switch; the others fall through to a choice between runner and
 * menu values by the active flag. Fields that a branch leaves alone keep the struct's defaults.
 */
#include "game/flow/CameraFraming.h"

#include "game/flow/GameConfigs.h"

namespace game {

CameraFraming CameraFraming::ForStage(GameplayStage stage, bool isActive, bool instant,
                                      const GameConfigs& c) {
    CameraFraming f;
    switch (stage) {
        case GameplayStage::Plinko:
            f.distance = c.CameraPlinkoModeDistance;
            f.height = c.CameraPlinkoModeHeight;
            f.tiltAngle = c.CameraPlinkoModeTiltAngle;
            f.panAngle = c.CameraPlinkoModePanAngle;
            f.finalOffsetY = 0.0f;
            f.finalOffsetZ = c.CameraPlinkoModeOffsetZ;
            f.farClipDistance = c.CameraPlinkoModeFarClipDistance;
            return f;
        // The one framing that takes its vertical offset from the configuration; elsewhere
        // finalOffsetY is 0.
        case GameplayStage::PlinkoUpgradeStage:
            f.distance = c.CameraPlinkoUpgradeModeDistance;
            f.height = c.CameraPlinkoUpgradeModeHeight;
            f.tiltAngle = c.CameraPlinkoUpgradeModeTiltAngle;
            f.panAngle = c.CameraPlinkoUpgradeModePanAngle;
            f.finalOffsetY = c.CameraPlinkoUpgradeModeOffsetY;
            f.finalOffsetZ = c.CameraPlinkoUpgradeModeOffsetZ;
            f.farClipDistance = c.CameraPlinkoUpgradeModeFarClipDistance;
            return f;
        case GameplayStage::MiniGame:
            f.distance = c.CameraMiniGameModeDistance;
            f.height = c.CameraMiniGameModeHeight;
            f.tiltAngle = c.CameraMiniGameModeTiltAngle;
            f.panAngle = c.CameraMiniGameModePanAngle;
            // No far clip is set here, so it stays absent and the camera goes back to its initial
            // far plane, undoing a Plinko value.
            f.finalOffsetZ = c.CameraMiniGameModeOffsetZ;
            return f;
        default:
            break;
    }
    if (isActive) {
        f.distance = c.CameraRunnerModeDistance;
        f.height = c.CameraRunnerModeHeight;
        f.tiltAngle = c.CameraRunnerModeTiltAngle;
        f.panAngle = c.CameraRunnerModePanAngle;
        f.finalOffsetZ = c.CameraRunnerModeOffsetZ;
    } else {
        f.distance = c.CameraMenuModeDistance;
        f.height = c.CameraMenuModeHeight;
        f.tiltAngle = c.CameraMenuModeTiltAngle;
        f.panAngle = c.CameraMenuModePanAngle;
        f.finalOffsetZ = c.CameraMenuModeOffsetZ;
    }
    // Reached only by the runner and menu framings, because the switch cases return earlier with
    // forceUpdateInstantly still false.
    f.forceUpdateInstantly = instant;
    return f;
}

}  // namespace game
