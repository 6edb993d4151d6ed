#pragma once
// Which gameplay moments shake the camera, and with which preset. Gameplay code names the
// moment; the preset's strength lives in the camera shake asset, so tuning never touches code.
// A moment never cuts a stronger shake short: an explosion's shake plays on through the small
// bumps of the blocks it breaks.

#include "game/presentation/CameraShakeConfig.h"

namespace game {

class CameraController;

/// A gameplay moment that shakes the camera.
enum class ShakeEvent {
    /// A bomb with the explosion skill went off.
    ExplosionSkill,
    /// An obstacle knocked the runner back.
    KnockBack,
    /// A pre-ending block was broken.
    BlockBreak,
    /// Layers of a layered gate panel broke off.
    LayeredPanelBreak,
    /// A year item of a row was broken.
    YearItemBreak,
    /// A mini-game's bomb container exploded into coins.
    ContainerExplosion,
    /// The Plinko grinder ground a coin.
    GrinderCoin,
};

/// Plays the camera shake of a gameplay moment on the scene's camera controller.
class ScreenShakes {
public:
    /// The preset a moment shakes with.
    static CameraShakeId PresetFor(ShakeEvent event);
    /// Shakes the controller on the main camera (else the first one in the scene) with the
    /// moment's preset, restarting the running shake unless that one is stronger now (its
    /// magnitude times its envelope above the preset's magnitude). Nothing when there is no
    /// controller or it is not initialised (headless worlds without a camera).
    static void Play(ShakeEvent event);
    /// The controller Play shakes, or nullptr.
    static CameraController* Target();
};

}  // namespace game
