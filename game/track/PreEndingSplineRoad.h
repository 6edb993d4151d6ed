#pragma once
// The straight stretch after the runner part of a level: it lengthens itself to hold rows of
// breakable blocks, one row per depth, and the number of rows grows with the player's progress.

#include "game/track/GenericSplineRoad.h"

#include <string>
#include <vector>

namespace game {

class GameConfigs;
class PreEndingRoadBreakable;

/// Pre-ending road with rows of breakable blocks.
class PreEndingSplineRoad : public GenericSplineRoad {
public:
    /// Template of the block copied into every cell.
    std::string breakablePrefab;
    /// Blocks per row.
    int rowBreakableCount = 3;

    /// The blocks, row-major: block i of row d at i + d x rowBreakableCount (null once broken).
    const std::vector<engine::Ref<PreEndingRoadBreakable>>& PreEndingRoadBreakables() const {
        return preEndingRoadBreakables_;
    }
    /// Number of rows.
    int DepthCount() const { return depthCount_; }
    /// Distance between rows, world units.
    float RowZDistanceBetweenBreakables() const { return rowZDistanceBetweenBreakables_; }
    /// Empty distance before the first row, world units.
    float RoadStartGap() const { return roadStartGap_; }
    /// Half the block template's length, world units.
    float BreakablePrefabZExtent() const { return _breakablePrefabZExtent; }

    /// Number of rows for a count of fully finished levels: the continued read of
    /// PreEndingRoadDepth at that count, capped at PreEndingRoadDepthMax (never negative).
    static int DepthCountFor(const GameConfigs& configs, int fullyFinishedLevelCount);

    /// Refreshes the shape, sizes the rows from the configuration and the progress, stretches
    /// the road to hold them and creates the blocks.
    void OnInitialize() override;
    /// Refreshes the shape after the chain placed the piece; its mesh is built only once the
    /// road is stretched (the unstretched one would be replaced in the same frame).
    void OnRunnerLevelCreate() override;
    /// Whether a depth could be computed for a chain distance; depthIndex is the number of rows
    /// whose centre lies at least half a row spacing behind it (0 when not in a chain).
    bool TryGetDepthIndexForRoadDistance(float roadDistance, int& depthIndex) const;
    /// The left road edge on the centre line of row `depth`, world position.
    glm::vec3 GetPositionForDepth(int depth) const;
    /// Moves the last control point so the road is desiredLength long, then rebuilds.
    void StretchenRoad(float desiredLength);

private:
    float RowZ(int depth) const;
    void GeneratePath();
    void CreateBreakables(int depth, const glm::vec3& rowStart, const glm::vec3& right, float width,
                          const glm::quat& rotation, int health, float moneyReward,
                          float blockWidth, PreEndingRoadBreakable* firstBlock);

    std::vector<engine::Ref<PreEndingRoadBreakable>> preEndingRoadBreakables_;
    int depthCount_ = 0;
    float rowZDistanceBetweenBreakables_ = 0.0f;
    float roadStartGap_ = 0.0f;
    float _breakablePrefabZExtent = 0.0f;
};

}  // namespace game
