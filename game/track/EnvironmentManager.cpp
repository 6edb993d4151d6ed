/*
 * Scatters scenery copies along a road chain and keeps references to them for later removal.
 * GenerateEnvironmentAssets works out how many copies fit, creates them all from randomly picked
 * templates, then PlaceSide moves them into position one side at a time. Both steps share the
 * _environmentAssets list and address copies by index, so its order matters. Tuning values are
 * read when generating, so later changes do not move copies already placed.
 */
#include "game/track/EnvironmentManager.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/track/RoadManager.h"

#include <cmath>
#include <limits>

namespace game {
namespace {

// Indexed by the Placement values, which start at 1; "None" fills slot 0 and is not accepted as a
// placement.
constexpr const char* kPlacementNames[] = {"None", "Left", "Right", "Both"};

}  // namespace

engine::Random& EnvironmentManager::Rng() const {
    return random ? *random : engine::Random::Global();
}

std::vector<engine::Transform*> EnvironmentManager::EnvironmentAssets() const {
    std::vector<engine::Transform*> out;
    for (const auto& ref : _environmentAssets)
        if (engine::Transform* t = ref.Get()) out.push_back(t);
    return out;
}

void EnvironmentManager::Initialize() {
    _environmentAssets.clear();
    isInitialized_ = true;
}

void EnvironmentManager::ValidateHeights() {
    // Keeps the lower bound first for the random height range in PlaceSide. Swapping equal values
    // changes nothing.
    if (heightMax < heightMin + std::numeric_limits<float>::denorm_min())
        std::swap(heightMin, heightMax);
}

void EnvironmentManager::GenerateEnvironmentAssets(RoadManager* roadManager) {
    if (std::fabs(forwardInterval) < 0.000001f) {
        engine::Log::Warning("Forward Interval is zero which leads NaN issue");
        return;
    }
    if (!roadManager) {
        engine::Log::Error("EnvironmentManager: no road chain to dress");
        return;
    }
    const float length = roadManager->TotalRoadLength();
    // A 100-unit chain with interval 8 gives 12 intervals, so 12 copies for one side or 24 for
    // both.
    const float intervals = std::floor(length / forwardInterval);
    // Written as a negated comparison so that NaN is turned away too, along with chains shorter
    // than one interval and negative intervals, before the cast to an unsigned count.
    if (!(intervals >= 1.0f)) return;
    std::size_t n = static_cast<std::size_t>(intervals);
    if (placement == Placement::Both) n *= 2;

    std::vector<const std::string*> usable;
    // Without a world no template counts as usable, so the empty check below returns before world
    // is dereferenced.
    engine::World* world = engine::World::Current();
    for (const std::string& name : environmentAssetPrefabs) {
        if (world && world->templates().Has(name)) {
            usable.push_back(&name);
        } else {
            engine::Log::Error("EnvironmentManager: no scenery template '{}'; it is left out",
                               name);
        }
    }
    if (usable.empty()) {
        engine::Log::Error("EnvironmentManager: no scenery template to place {} copies with", n);
        return;
    }

    // New copies are appended, so a repeated call positions only its own and leaves earlier ones
    // where they are.
    const std::size_t first = _environmentAssets.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int pick = Rng().Range(0, static_cast<int>(usable.size()));
        engine::GameObject* copy =
            world->templates().Instantiate(world->scene(), *usable[pick], transform());
        // A failed copy still takes a slot, which keeps the index ranges given to PlaceSide valid;
        // PlaceSide skips it.
        _environmentAssets.emplace_back(copy ? copy->transform() : nullptr);
    }

    switch (placement) {
        case Placement::Left:
            PlaceSide(*roadManager, first, n, false, length);
            break;
        case Placement::Right:
            PlaceSide(*roadManager, first, n, true, length);
            break;
        case Placement::Both: {
            // The first half of the new copies goes left and the rest right. Each side spans the
            // full length with its own jitter.
            const std::size_t left = n / 2;
            PlaceSide(*roadManager, first, left, false, length);
            PlaceSide(*roadManager, first + left, n - left, true, length);
            break;
        }
    }
}

void EnvironmentManager::PlaceSide(RoadManager& roads, std::size_t start, std::size_t count,
                                   bool rightSide, float length) {
    for (std::size_t i = 0; i < count; ++i) {
        // The jitter picks one of two signs, not a value in between. With length 100, 12 copies
        // and the default tuning, copy 3 sits at 25 minus or plus 2, so at 23 or 27.
        const float r1 = Rng().Range(0, 2) == 0 ? -1.0f : 1.0f;
        const float d = length * static_cast<float>(i) / static_cast<float>(count) +
                        forwardIntervalRandomness * r1 * forwardInterval * 0.5f;
        const RoadBase::RoadPoint p = roads.GetRoadPoint(d, 0.0f);
        const glm::vec3 side = rightSide ? p.Right : -p.Right;
        // On a road 6 wide with the default tuning, a copy stands 3 + 3 = 6 units from the centre,
        // shifted by 0.75 to either 5.25 or 6.75.
        const float r2 = Rng().Range(0, 2) == 0 ? -1.0f : 1.0f;
        // The jitter runs along the road's right vector on both sides, so on the left a
        // positive jitter brings a copy closer to the road.
        glm::vec3 position = p.Position + side * (p.RoadWidth * 0.5f + sideDistance) +
                             p.Right * (sideDistanceRandomness * r2 * sideDistance * 0.5f);
        position.y += Rng().Range(heightMin, heightMax);
        if (engine::Transform* t = _environmentAssets[start + i].Get()) t->SetPosition(position);
    }
}

void EnvironmentManager::DestroyEnvironmentAssets() {
    for (const auto& ref : _environmentAssets)
        if (engine::Transform* t = ref.Get()) engine::DestroyImmediate(t->gameObject());
    _environmentAssets.clear();
}

void EnvironmentManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("environmentAssetPrefabs", environmentAssetPrefabs, engine::kAssetReference);
    int index = static_cast<int>(placement);
    v.EnumField("placement", index, kPlacementNames);
    // An index outside the enum leaves the current placement unchanged.
    if (index >= 1 && index <= 3) placement = static_cast<Placement>(index);
    v.Field("forwardInterval", forwardInterval, engine::kPositive);
    v.Field("sideDistance", sideDistance, engine::kNonNegative);
    v.Field("heightMin", heightMin);
    v.Field("heightMax", heightMax);
    v.Field("forwardIntervalRandomness", forwardIntervalRandomness, engine::kFraction);
    v.Field("sideDistanceRandomness", sideDistanceRandomness, engine::kFraction);
    // Runs after both heights are read, so a reversed pair is put in order whichever field was
    // edited.
    ValidateHeights();
}

void EnvironmentManager::OnDestroy() {
    // The copies are children of the manager and go with it.
    _environmentAssets.clear();
}

}  // namespace game
