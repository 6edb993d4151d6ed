/*
 * Sizes a road from the configuration and the player's finished levels, then fills it with rows of
 * blocks. Initialisation stores the spacing values first, because the stretch, the row positions
 * and the depth lookup all work from them. The stretch raises the rebuild event, on which the road
 * manager places the chain again; the entry point is read after that to lay the rows.
 */
#include "game/track/PreEndingSplineRoad.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineComputer.h"
#include "game/elements/PreEndingRoadBreakable.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PersistentStore.h"
#include "game/track/RunnerLevelUtilities.h"

#include <algorithm>
#include <cmath>

namespace game {
// The floor of 0 is applied last, so it also wins over a negative cap; the count is later cast to
// an unsigned size, where a negative one would become huge. A depth of 12 capped at 10 gives 10.
int PreEndingSplineRoad::DepthCountFor(const GameConfigs& configs, int fullyFinishedLevelCount) {
    const int depth =
        GameConfigs::GetContinousData(configs.PreEndingRoadDepth, fullyFinishedLevelCount);
    return std::max(std::min(depth, configs.PreEndingRoadDepthMax), 0);
}

// Distance from the entry to the row's centre, valid once the first block has been measured. With
// a gap of 5, a half length of 1 and a spacing of 4, row 0 lies at 6 and row 2 at 14.
float PreEndingSplineRoad::RowZ(int depth) const {
    return roadStartGap_ + _breakablePrefabZExtent +
           rowZDistanceBetweenBreakables_ * static_cast<float>(depth);
}

void PreEndingSplineRoad::OnInitialize() {
    // No mesh or collision for the unstretched road: GeneratePath stretches it first thing and
    // builds both for the final length.
    const GameConfigs& configs = GameConfigs::Live();
    const int finished =
        PersistentStore::GetInt(GameplayController::FullyCompletedLevelCountKey, 0);
    depthCount_ = DepthCountFor(configs, finished);
    rowZDistanceBetweenBreakables_ = configs.PreEndingRoadZForwardDistanceJump;
    roadStartGap_ = configs.PreEndingRoadInitialSpace;
    // Cells start null, so a block that cannot be made leaves a hole without shifting the others'
    // indices.
    preEndingRoadBreakables_.assign(static_cast<std::size_t>(depthCount_) *
                                        static_cast<std::size_t>(std::max(rowBreakableCount, 0)),
                                    nullptr);
    GeneratePath();
}

// Also reached from inside OnInitialize, when the stretch makes the manager place the chain again.
// IsInitialized is still false then, since Initialize sets the flag after OnInitialize returns.
void PreEndingSplineRoad::OnRunnerLevelCreate() {
    // Until it is initialised the road has its template length; stretching it builds the mesh
    // for the final one. Length and collision stay as every other road's.
    RefreshShape(IsInitialized());
}

void PreEndingSplineRoad::GeneratePath() {
    // Done before the early return, so a road without rows still gets the length of the bare gap.
    // A gap of 5, a spacing of 4 and 3 rows make it 17 long.
    StretchenRoad(roadStartGap_ + rowZDistanceBetweenBreakables_ * static_cast<float>(depthCount_));
    const int perRow = rowBreakableCount;
    if (depthCount_ <= 0 || perRow <= 0) return;

    // The template carries the block's size; the first copy is measured and then used as the
    // first block, so no copy is made only to be thrown away.
    PreEndingRoadBreakable* first = nullptr;
    if (engine::GameObject* go = RunnerLevelUtilities::CreatePrefab(breakablePrefab, transform())) {
        first = go->GetComponent<PreEndingRoadBreakable>();
        if (!first) {
            engine::Log::Error(
                "PreEndingSplineRoad '{}': template '{}' has no PreEndingRoadBreakable; "
                "no blocks are made",
                gameObject()->name(), breakablePrefab);
            engine::DestroyImmediate(go);
            return;
        }
    } else {
        engine::Log::Error("PreEndingSplineRoad '{}': no block template '{}'; no blocks are made",
                           gameObject()->name(), breakablePrefab);
        return;
    }
    _breakablePrefabZExtent = first->objectLength * 0.5f;

    const float blockWidth = first->objectWidth;
    const RoadPoint entry = GetEntryPoint();
    if (entry.RoadWidth < blockWidth * static_cast<float>(perRow))
        engine::Log::Warning(
            "PreEndingSplineRoad '{}': {} blocks of width {} do not fit on a road {} wide; "
            "they overlap",
            gameObject()->name(), perRow, blockWidth, entry.RoadWidth);
    const std::vector<int>& health = GameConfigs::Live().PreEndingRoadBreakableHealth;
    const std::vector<int>& money = GameConfigs::Live().PreEndingRoadBreakableMoneyReward;
    for (int d = 0; d < depthCount_; ++d) {
        const glm::vec3 rowStart =
            entry.Position - entry.Right * (entry.RoadWidth * 0.5f) + entry.Forward * RowZ(d);
        CreateBreakables(d, rowStart, entry.Right, entry.RoadWidth, entry.Rotation,
                         GameConfigs::GetContinousData(health, d),
                         static_cast<float>(GameConfigs::GetContinousData(money, d)), blockWidth,
                         d == 0 ? first : nullptr);
    }
}

void PreEndingSplineRoad::CreateBreakables(int depth, const glm::vec3& rowStart,
                                           const glm::vec3& right, float width,
                                           const glm::quat& rotation, int health, float moneyReward,
                                           float blockWidth, PreEndingRoadBreakable* firstBlock) {
    const int n = rowBreakableCount;
    // Equal gaps at both edges and between the blocks.
    const float gap = (width - blockWidth * static_cast<float>(n)) / static_cast<float>(n + 1);
    for (int i = 0; i < n; ++i) {
        PreEndingRoadBreakable* block = i == 0 ? firstBlock : nullptr;
        if (!block) {
            engine::GameObject* go =
                RunnerLevelUtilities::CreatePrefab(breakablePrefab, transform());
            block = go ? go->GetComponent<PreEndingRoadBreakable>() : nullptr;
            if (!block) continue;
        }
        // A width of 10 with three blocks of 2 gives gaps of 1 and centres at 2, 5 and 8 from the
        // left edge. On a width of 5 the gap is -0.25: neighbours overlap by that much and the
        // outer blocks stick out over the edges.
        const float along =
            gap * static_cast<float>(i + 1) + blockWidth * (static_cast<float>(i) + 0.5f);
        // Turned with the road, so a pre-ending road that does not run along +Z still gets its
        // blocks square to it.
        block->transform()->SetPositionAndRotation(rowStart + right * along, rotation);
        block->Initialize(health, moneyReward);
        preEndingRoadBreakables_[static_cast<std::size_t>(i + depth * n)] = block;
    }
}

bool PreEndingSplineRoad::TryGetDepthIndexForRoadDistance(float roadDistance,
                                                          int& depthIndex) const {
    depthIndex = 0;
    const std::optional<float> start = NetRoadDistanceRequest(GetEntryPoint());
    if (!start) return false;
    const float r = roadDistance - *start;
    // A row counts once the distance reaches its centre plus half a spacing. With a gap of 5, a
    // half length of 1 and a spacing of 4 the limits are 8, 12 and 16, so 7 gives 0 and 12 gives
    // 2.
    while (depthIndex < depthCount_ &&
           roadStartGap_ + _breakablePrefabZExtent +
                   (static_cast<float>(depthIndex) + 0.5f) * rowZDistanceBetweenBreakables_ <=
               r)
        ++depthIndex;
    return true;
}

// Keep this formula equal to rowStart in GeneratePath, or the answer no longer matches the blocks.
// The depth is not checked against the row count.
glm::vec3 PreEndingSplineRoad::GetPositionForDepth(int depth) const {
    const RoadPoint entry = GetEntryPoint();
    return entry.Position - entry.Right * (entry.RoadWidth * 0.5f) + entry.Forward * RowZ(depth);
}

void PreEndingSplineRoad::StretchenRoad(float desiredLength) {
    engine::SplineComputer* spline = RoadSpline();
    if (!spline || spline->pointCount() < 2) {
        engine::Log::Error("PreEndingSplineRoad '{}': a road needs two control points to stretch",
                           gameObject()->name());
        return;
    }
    const float delta = desiredLength - GetLength(0.0f);
    std::vector<engine::SplinePoint> points =
        spline->GetPoints(engine::SplineComputer::Space::World);
    engine::SplinePoint& last = points.back();
    // Going from 10 to 6 walks the end 4 back along the spline; going from 10 to 17 moves it 7
    // further along the exit direction.
    if (delta <= 0.0f) {
        last.position = spline->EvaluatePosition(
            spline->Travel(1.0, std::fabs(delta), engine::SplineComputer::Direction::Backward));
    } else {
        const RoadPoint exit = GetExitPoint();
        last.position = exit.Position + exit.Forward * delta;
    }
    spline->SetPoints(points, engine::SplineComputer::Space::World);
    RefreshMesh();
    // Comes last because it makes the manager place the following pieces, which start at this
    // road's new exit.
    RoadRebuild();
}

}  // namespace game
