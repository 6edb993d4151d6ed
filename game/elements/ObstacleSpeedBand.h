#pragma once
// A strip on the road whose scrolling arrows speed the player up (Forward) or slow it down
// (Backward) while the player is on it. It never wears out.

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "game/elements/ObstacleBase.h"

namespace engine {
class BoxCollider;
class MeshRenderer;
}  // namespace engine

namespace game {

/// A speed band.
class ObstacleSpeedBand : public ObstacleBase, public ISpeedBand {
public:
    /// Asks for the per-frame callbacks it overrides.
    ObstacleSpeedBand() { SetUpdateEventMask(engine::kUseUpdate); }
    /// Texture length along the band, world units: the arrows repeat every 2.5 units.
    static constexpr float UVRepeatInterval = 2.5f;
    /// Texture lengths per second the arrows scroll.
    static constexpr float kScrollSpeed = 1.5f;
    /// Names of the directions as level files write them.
    static constexpr const char* kDirectionNames[] = {"Forward", "Backward"};

    /// The band's trigger.
    engine::Ref<engine::BoxCollider> triggerArea;
    /// The visible strip.
    engine::Ref<engine::MeshRenderer> visualRenderer;
    /// Look of a Forward band.
    engine::MaterialPtr forwardMaterial;
    /// Look of a Backward band.
    engine::MaterialPtr backwardMaterial;
    /// Which way the arrows scroll.
    SpeedBandDirection slideDirection = SpeedBandDirection::Forward;
    /// Band length and width, world units.
    float length = 6.0f;
    float width = 3.0f;

    MovementType GetMovementType() const override { return MovementType::Static; }
    SpeedBandDirection SlideDirection() const override { return slideDirection; }
    /// The runtime copy of the direction's material (null before initialisation).
    const engine::MaterialPtr& RuntimeMaterial() const { return runtimeMaterial_; }

    /// Turns and sizes the visual for the direction, length and width, and sets the placement's
    /// object length and width (which bound the band's offset on the road).
    void Layout();
    /// Scrolls the arrows.
    void Update() override;

    /// Level files may set slideDirection ("Forward", "Backward"), length and width.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;
    /// False for a length or width at or below 0.
    bool ValidateLevelValues(std::string& error) const override;
    /// Also drops the runtime material.
    void OnDestroy() override;

protected:
    /// Makes the runtime material and sets its texture scale from the trigger's length.
    void OnInitialize() override;

private:
    engine::MaterialPtr runtimeMaterial_;
};

}  // namespace game
