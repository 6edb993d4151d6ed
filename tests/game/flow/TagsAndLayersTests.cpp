#include "game/flow/TagsAndLayers.h"

#include "engine/scene/Layers.h"

#include <gtest/gtest.h>

#include <set>

using game::TagsAndLayers;

TEST(TagsAndLayers, EveryGameLayerExistsInTheLayerTable) {
    struct Row {
        std::string_view name;
        int index;
    };
    const Row rows[] = {
        {TagsAndLayers::DefaultLayerName, TagsAndLayers::DefaultLayerIndex()},
        {TagsAndLayers::UILayerName, TagsAndLayers::UILayerIndex()},
        {TagsAndLayers::MathGateLayerName, TagsAndLayers::MathGateLayerIndex()},
        {TagsAndLayers::MathGateSubLayerName, TagsAndLayers::MathGateSubLayerIndex()},
        {TagsAndLayers::ObstacleLayerName, TagsAndLayers::ObstacleLayerIndex()},
        {TagsAndLayers::MainPlayerLayerName, TagsAndLayers::MainPlayerLayerIndex()},
        {TagsAndLayers::EnemyLayerName, TagsAndLayers::EnemyLayerIndex()},
        {TagsAndLayers::YearItemLayerName, TagsAndLayers::YearItemLayerIndex()},
        {TagsAndLayers::ProjectileBlockerLayerName, TagsAndLayers::ProjectileBlockerLayerIndex()},
        {TagsAndLayers::PreEndingBreakableLayerName, TagsAndLayers::PreEndingBreakableLayerIndex()},
        {TagsAndLayers::MiniGameItemLayerName, TagsAndLayers::MiniGameItemLayerIndex()},
        {TagsAndLayers::RoadLayerName, TagsAndLayers::RoadLayerIndex()},
        {TagsAndLayers::PlinkoLayerName, TagsAndLayers::PlinkoLayerIndex()},
    };
    std::set<int> seen;
    for (const Row& r : rows) {
        EXPECT_GE(r.index, 0) << r.name;
        EXPECT_EQ(engine::Layers::LayerToName(r.index), r.name);
        EXPECT_TRUE(seen.insert(r.index).second) << "two names share layer " << r.index;
    }
    EXPECT_EQ(TagsAndLayers::DefaultLayerIndex(), 0);
    EXPECT_EQ(TagsAndLayers::MainCameraTag, "MainCamera");
}
