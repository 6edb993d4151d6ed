#pragma once
// A shine sweeping across a UI image (the rewarded-ad button): the sweep position runs 0..1
// through the image material's "_ShineLocation" and starts over, while shining is on.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>

namespace engine {
class Image;
}

namespace game {

/// Shine sweep over one image.
class UGUIShineEffect final : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    UGUIShineEffect() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Shader value the sweep position is written to.
    static constexpr const char* kShineLocationProperty = "_ShineLocation";

    /// The image the shine runs over.
    engine::Ref<engine::Image> referenceImage;
    /// UI material with the shine shader the image is given.
    std::string referenceShineMaterial;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Gives the image the shine material and sets the sweep speed (0.4 sweeps per second, so
    /// one sweep lasts 2.5 seconds). Runs once; Start runs it if nobody did.
    void Initialize();
    /// Starts sweeping.
    void StartShine() { _shine = true; }
    /// Stops sweeping where the shine is.
    void StopShine() { _shine = false; }
    /// True while sweeping.
    bool IsShining() const { return _shine; }
    /// Position of the shine across the image, 0..1.
    float ShinePosition() const { return _shinePositon; }

    void Start() override;
    void Update() override;

private:
    bool isInitialized_ = false;
    bool _shine = false;
    float _shinePositon = 0.0f;
    float _shineSpeed = 0.4f;
    float _timer = 0.0f;
};

}  // namespace game
