#pragma once
// Lines the track with scenery: copies of randomly chosen templates beside the road at roughly
// even intervals, with random jitter along the road, away from it and in height. Decoration
// only; it takes no part in gameplay.

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
class Random;
class Transform;
}  // namespace engine

namespace game {

class RoadManager;

/// Scenery beside the road chain of the live level.
class EnvironmentManager : public engine::Component {
public:
    /// Which side(s) of the road get scenery.
    enum class Placement { Left = 1, Right = 2, Both = 3 };

    /// Names of the scenery templates to choose from.
    std::vector<std::string> environmentAssetPrefabs;
    /// Which side(s) of the road.
    Placement placement = Placement::Both;
    /// Road length per placed copy (per side), world units.
    float forwardInterval = 8.0f;
    /// Distance of the copies from the road edge, world units.
    float sideDistance = 3.0f;
    /// Lower end of the random height added to each copy, world units.
    float heightMin = 0.0f;
    /// Upper end of the random height added to each copy, world units.
    float heightMax = 0.0f;
    /// Share of half an interval by which a copy may move along the road.
    float forwardIntervalRandomness = 0.5f;
    /// Share of half the side distance by which a copy may move sideways.
    float sideDistanceRandomness = 0.5f;
    /// Random source of the choices and jitter; null uses engine::Random::Global().
    engine::Random* random = nullptr;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// The placed copies that still exist, in creation order.
    std::vector<engine::Transform*> EnvironmentAssets() const;

    /// Starts with an empty list.
    void Initialize();
    /// Places floor(total length / forwardInterval) copies per side along the chain.
    void GenerateEnvironmentAssets(RoadManager* roadManager);
    /// Destroys every placed copy now and empties the list.
    void DestroyEnvironmentAssets();
    /// Swaps heightMin and heightMax when the maximum is below the minimum (tuning edits).
    void ValidateHeights();
    /// Describes the tuning fields for loading and the debug console.
    void VisitFields(engine::FieldVisitor& v);

    /// Forgets the copies (they are children and go with the manager).
    void OnDestroy() override;

private:
    void PlaceSide(RoadManager& roads, std::size_t start, std::size_t count, bool rightSide,
                   float length);
    engine::Random& Rng() const;

    std::vector<engine::Ref<engine::Transform>> _environmentAssets;
    bool isInitialized_ = false;
};

}  // namespace game
