#pragma once
// The belt beside the track that carries every picked-up mini-game item forward to its
// mini-game's consume station. Its arrow texture scrolls at the belt speed.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"

#include <array>
#include <vector>

namespace engine {
class MeshRenderer;
class SplineComputer;
class SplineMesh;
}  // namespace engine

namespace game {

class MiniGameItemBase;

/// Conveyor belt. Its transform sits at the belt's end; the belt extends backwards along the
/// transform's negative forward axis.
class ConveyorBelt : public engine::Component {
public:
    /// Asks for the per-frame callbacks it overrides.
    ConveyorBelt() { SetUpdateEventMask(engine::kUseUpdate); }
    /// World length of one texture repeat used when the template gives none above 0.
    static constexpr float kDefaultUvScale = 8.0f;

    /// The belt's path (two points: the end at this transform, the start behind it).
    engine::Ref<engine::SplineComputer> splineComputer;
    /// Builds the belt mesh; sub-mesh 0 is the surface, 1 the sides.
    engine::Ref<engine::SplineMesh> splineMesh;
    /// Draws the belt with two materials (surface, sides).
    engine::Ref<engine::MeshRenderer> beltMesh;
    /// World length of one texture repeat (above 0).
    float uvScale = kDefaultUvScale;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// Units per second an item rides forward.
    float SlideSpeed() const { return _slideSpeed; }
    /// Length last set, world units.
    float Length() const { return length_; }
    /// Items riding now.
    int ItemsOnBelt() const;
    /// The runtime copies of the renderer's two materials (null before Initialize).
    const engine::MaterialPtr& SlidingMaterial(int channel) const {
        return _slidingMaterials[channel & 1];
    }

    /// Gives the renderer its own two materials and takes the belt speed
    /// (ConveyorBeltSlideSpeed; 0 or less falls back to the default with a warning, as does a
    /// uvScale of 0 or less).
    void Initialize();
    /// Moves the belt's start beltLength behind its end, sets the texture repeats and rebuilds.
    void SetLength(float beltLength);
    /// Puts the item on the belt: it hops on and rides to the end; the ride's length is fixed
    /// now, from the item's distance to the end. Raises OnMiniGameItemTransportationCompleted
    /// when it arrives.
    void CollectItem(MiniGameItemBase* item);
    /// Brings every riding item to the end at once (each raises its completion).
    void CompleteTransportation();

    /// Seconds an item at itemZ takes to reach a belt end at beltZ (0 for one past the end).
    static float TransportDuration(float beltZ, float itemZ, float slideSpeed);

    /// Raised when an item reaches the belt's end.
    engine::Event<MiniGameItemBase*> OnMiniGameItemTransportationCompleted;

    /// Scrolls the belt texture.
    void Update() override;
    /// Drops the subscribers and the material copies.
    void OnDestroy() override;

private:
    std::array<engine::MaterialPtr, 2> _slidingMaterials;
    std::vector<engine::Sequence> riding_;
    float _slideSpeed = 0.0f;
    float length_ = 0.0f;
    bool isInitialized_ = false;
};

}  // namespace game
