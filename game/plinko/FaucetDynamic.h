#pragma once
// The faucet at the end of a bulging pipe: its tip sits just inside the pipe's start, and each
// bulge that comes near the end asks for a drop and plays the tip's animation.

#include "engine/core/Object.h"
#include "game/plinko/FaucetBase.h"

#include <string>

namespace engine {
class Animation;
class MeshRenderer;
}  // namespace engine

namespace game {

class PipeExtrusionController;

/// Faucet whose drops follow its pipe's bulges.
class FaucetDynamic final : public FaucetBase {
public:
    /// Distance of the tip from the pipe's start, world units.
    static constexpr float TipDistance = 0.2f;

    /// The pipe that announces each drop.
    engine::Ref<PipeExtrusionController> pipeExtrusionController;
    /// Draws the tip.
    engine::Ref<engine::MeshRenderer> faucetTipMeshRenderer;
    /// Plays when a bulge arrives.
    engine::Ref<engine::Animation> faucetTipAnimation;
    /// Name of the tip animation's clip played on each drop.
    std::string tipClipName;
    /// The pipe's material draws over other geometry (its "_ZTestMode" set to 8).
    bool enableZTestRendering = true;
    /// Drops per second; the tip animation plays at 0.8 x this.
    float spawnRate = 1.0f;

    /// Puts the tip just inside the pipe's start, facing out of the pipe.
    void PlaceTip();

protected:
    void OnInitialize(const std::vector<engine::MaterialPtr>& faucetMaterials) override;
    void OnPausedStateChange(bool) override {}
    void OnBoostStart() override {}
    void OnBoostEnd() override {}
    void OnTapSpeedUpMultiplierChange() override {}

private:
    engine::Subscription extrusionTrigger_;
};

}  // namespace game
