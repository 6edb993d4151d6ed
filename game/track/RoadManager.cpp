/*
 * Keeps a level's road pieces as one ordered chain and converts between chain distances and places
 * on a piece. The lookups walk the chain from the start, adding or subtracting piece lengths and
 * skipping references that no longer resolve. A refresh collects and places the pieces;
 * initialisation hooks them to the chain and sets them up. From then on a piece that rebuilds
 * causes the whole chain to be placed and summed again before subscribers hear of it.
 */
#include "game/track/RoadManager.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/track/EndingAreaBase.h"
#include "game/track/PreEndingSplineRoad.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

RoadBase::RoadPoint RoadManager::GetRoadPoint(float distance, float offset) const {
    const std::size_t count = roads_.size();
    if (count == 0) return {};
    // With pieces of 10 and 20, a distance of 10 is the start of the second, 25 is 15 along it,
    // and 40 is held at its end. A distance of -3 reads as 3.
    float remaining = std::fabs(distance);
    for (std::size_t i = 0; i < count; ++i) {
        RoadBase* road = roads_[i].Get();
        if (!road) continue;
        const float length = road->GetLength(offset);
        const bool last = i + 1 == count;
        if (last) {
            remaining = std::min(remaining, length);
            return road->GetPoint(remaining, offset);
        }
        if (remaining >= length) {
            remaining -= length;
            continue;
        }
        return road->GetPoint(remaining, offset);
    }
    return {};
}

void RoadManager::GetRoadPoint(float distance, float offset, RoadBase*& road, float& roadDistance,
                               float& roadOffset) const {
    road = nullptr;
    // Unlike the overload that returns a point, -3 becomes 0 here, not 3.
    roadDistance = std::max(distance, 0.0f);
    roadOffset = offset;
    const std::size_t count = roads_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoadBase* piece = roads_[i].Get();
        if (!piece) continue;
        const float length = piece->GetLength(offset);
        if (length > roadDistance) {
            road = piece;
            return;
        }
        if (i + 1 == count) {
            road = piece;
            roadDistance = length;
            return;
        }
        roadDistance -= length;
    }
}

void RoadManager::GetStartEndDistanceForRoad(const RoadBase* road, float& start, float& end) const {
    start = end = 0.0f;
    float sum = 0.0f;
    for (const engine::Ref<RoadBase>& ref : roads_) {
        RoadBase* piece = ref.Get();
        if (!piece) continue;
        const float length = piece->GetLength(0.0f);
        // With lengths 10, 20 and 5, the second piece gets 10 and 30.
        if (piece == road) {
            start = sum;
            end = sum + length;
            return;
        }
        sum += length;
    }
}

float RoadManager::SumLengths() const {
    float sum = 0.0f;
    for (const engine::Ref<RoadBase>& ref : roads_)
        if (RoadBase* piece = ref.Get()) sum += piece->GetLength(0.0f);
    return sum;
}

// A total of 0 counts as not yet computed, so an empty chain is summed on each call.
float RoadManager::TotalRoadLength() const {
    // Before the chain runs the pieces may still change shape without reporting it.
    if (engine::Format::Approximately(_totalRoadLength, 0.0f) || !IsInitialized())
        _totalRoadLength = SumLengths();
    return _totalRoadLength;
}

RoadManager::LevelSample RoadManager::GetClosestLevelSample(const glm::vec3& point) const {
    LevelSample sample;
    float best = std::numeric_limits<float>::max();
    float before = 0.0f;
    for (const engine::Ref<RoadBase>& ref : roads_) {
        RoadBase* piece = ref.Get();
        if (!piece) continue;
        const RoadBase::RoadPoint p = piece->GetClosestPoint(point);
        const glm::vec3 d = point - p.Position;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        // Squared distances are enough to find the nearest point, and the strict comparison keeps
        // the earlier piece on a tie.
        if (squared < best) {
            best = squared;
            sample.TotalDistance = before + p.SplineDistance;
            sample.Road = piece;
            sample.Distance = p.SplineDistance;
            sample.Offset = 0.0f;
            sample.RoadPoint = p;
        }
        before += piece->GetLength(0.0f);
    }
    return sample;
}

void RoadManager::GetRoadsFromTransform() {
    roads_.clear();
    preEndingRoad_.Reset();
    endingRoad_.Reset();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        RoadBase* road = t->GetChild(i)->gameObject()->GetComponent<RoadBase>();
        if (!road) continue;
        // A piece listed twice would have its length counted twice in the chain distances.
        if (std::any_of(roads_.begin(), roads_.end(),
                        [road](const auto& r) { return r.Get() == road; }))
            continue;
        roads_.emplace_back(road);
        if (!endingRoad_)
            if (auto* ending = dynamic_cast<EndingAreaBase*>(road)) endingRoad_ = ending;
        if (!preEndingRoad_)
            if (auto* pre = dynamic_cast<PreEndingSplineRoad*>(road)) preEndingRoad_ = pre;
    }
}

// OnRunnerLevelCreate must run between setting the pose and reading the exit, so that the exit
// belongs to the refreshed shape. Straight pieces of 10 and 20 along +Z put the second at z 10 and
// the third at z 30. A piece whose exit is the default point sends its follower back to the
// origin.
void RoadManager::PositionRoads() {
    glm::vec3 position(0.0f);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    for (const engine::Ref<RoadBase>& ref : roads_) {
        RoadBase* road = ref.Get();
        if (!road) continue;
        road->transform()->SetPositionAndRotation(position, rotation);
        road->OnRunnerLevelCreate();
        const RoadBase::RoadPoint exit = road->GetExitPoint();
        position = exit.Position;
        rotation = exit.Rotation;
    }
}

void RoadManager::OnInitialize() {
    GetRoadsFromTransform();
    // Dropped first, so that initialising again does not leave two handlers for one rebuild.
    roadSubscriptions_.Clear();
    for (std::size_t i = 0; i < roads_.size(); ++i) {
        RoadBase* road = roads_[i].Get();
        if (!road) continue;
        roadSubscriptions_.Add(road->OnRoadRebuilt.Subscribe([this] { Road_OnRoadRebuilt(); }));
        road->OnNetRoadDistanceRequested = [this](const RoadBase::RoadPoint& p) {
            return Road_OnNetRoadDistanceRequested(p);
        };
        // The hooks above must be in place by now: a pre-ending road stretches itself in its
        // set-up, and the pieces after it have to be moved before their own turn. The next road is
        // set only afterwards.
        road->Initialize();
        road->SetNextRoad(i + 1 < roads_.size() ? roads_[i + 1].Get() : nullptr);
    }
    _totalRoadLength = SumLengths();
}

void RoadManager::OnLevelRefresh(game::RunnerLevel*) {
    GetRoadsFromTransform();
    PositionRoads();
    _totalRoadLength = SumLengths();
}

// Placing comes first because it may refresh shapes and so change lengths. The old total is saved
// before it is overwritten, since subscribers receive both. OnRunnerLevelCreate must not raise a
// piece's OnRoadRebuilt, or this handler would call itself without end.
void RoadManager::Road_OnRoadRebuilt() {
    PositionRoads();
    _previousTotalRoadLength = _totalRoadLength;
    _totalRoadLength = SumLengths();
    OnRoadRebuilt(_previousTotalRoadLength, _totalRoadLength);
}

// A point 4 along the second piece, after a first of 10, gives 14. A point whose road is not in
// the chain gives the full length.
float RoadManager::Road_OnNetRoadDistanceRequested(const RoadBase::RoadPoint& point) const {
    float sum = 0.0f;
    for (const engine::Ref<RoadBase>& ref : roads_) {
        RoadBase* piece = ref.Get();
        if (!piece) continue;
        if (piece == point.Road.Get()) return sum + point.SplineDistance;
        sum += piece->GetLength(0.0f);
    }
    return sum;
}

void RoadManager::OnDestroy() {
    // The handlers capture this manager, so they must not outlive it.
    roadSubscriptions_.Clear();
    OnRoadRebuilt.Clear();
}

}  // namespace game
