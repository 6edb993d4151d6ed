#include "game/flow/TagsAndLayers.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Layers.h"

namespace game {
namespace {

struct LayerIndices {
    int Default, UI, MathGate, MathGateSub, Obstacle, MainPlayer, Enemy, YearItem,
        ProjectileBlocker, PreEndingBreakable, MiniGameItem, Road, Plinko;
};

int Resolve(std::string_view name) {
    const int index = engine::Layers::NameToLayer(name);
    if (index < 0)
        engine::Log::Error("TagsAndLayers: the layer table has no layer named '{}'", name);
    return index;
}

// Resolved together on first use; the layer table is fixed for the run, so later lookups would
// only repeat the same string compares on hot physics paths.
const LayerIndices& Indices() {
    using T = TagsAndLayers;
    static const LayerIndices indices{Resolve(T::DefaultLayerName),
                                      Resolve(T::UILayerName),
                                      Resolve(T::MathGateLayerName),
                                      Resolve(T::MathGateSubLayerName),
                                      Resolve(T::ObstacleLayerName),
                                      Resolve(T::MainPlayerLayerName),
                                      Resolve(T::EnemyLayerName),
                                      Resolve(T::YearItemLayerName),
                                      Resolve(T::ProjectileBlockerLayerName),
                                      Resolve(T::PreEndingBreakableLayerName),
                                      Resolve(T::MiniGameItemLayerName),
                                      Resolve(T::RoadLayerName),
                                      Resolve(T::PlinkoLayerName)};
    return indices;
}

}  // namespace

int TagsAndLayers::DefaultLayerIndex() {
    return Indices().Default;
}
int TagsAndLayers::UILayerIndex() {
    return Indices().UI;
}
int TagsAndLayers::MathGateLayerIndex() {
    return Indices().MathGate;
}
int TagsAndLayers::MathGateSubLayerIndex() {
    return Indices().MathGateSub;
}
int TagsAndLayers::ObstacleLayerIndex() {
    return Indices().Obstacle;
}
int TagsAndLayers::MainPlayerLayerIndex() {
    return Indices().MainPlayer;
}
int TagsAndLayers::EnemyLayerIndex() {
    return Indices().Enemy;
}
int TagsAndLayers::YearItemLayerIndex() {
    return Indices().YearItem;
}
int TagsAndLayers::ProjectileBlockerLayerIndex() {
    return Indices().ProjectileBlocker;
}
int TagsAndLayers::PreEndingBreakableLayerIndex() {
    return Indices().PreEndingBreakable;
}
int TagsAndLayers::MiniGameItemLayerIndex() {
    return Indices().MiniGameItem;
}
int TagsAndLayers::RoadLayerIndex() {
    return Indices().Road;
}
int TagsAndLayers::PlinkoLayerIndex() {
    return Indices().Plinko;
}

void TagsAndLayers::ApplyLayerCollisions(engine::PhysicsWorld& physics) {
    // Layers whose colliders never touch the road. Their triggers only care about the player:
    // obstacles, enemies, gate and panel triggers, year rows, pre-ending blocks, mini-game
    // containers and blockers react to the "MainPlayer" layer alone, projectiles find them by
    // overlap queries (which ignore this matrix), and no rigid body lives on them (broken
    // panels' shards and year-item pieces are on the default layer and still land on the road).
    // Their contacts with the road strips were tested every step to be thrown away.
    const int road = RoadLayerIndex();
    if (road < 0) return;
    for (const int layer : {ObstacleLayerIndex(), EnemyLayerIndex(), MathGateLayerIndex(),
                            MathGateSubLayerIndex(), YearItemLayerIndex(),
                            PreEndingBreakableLayerIndex(), MiniGameItemLayerIndex(),
                            ProjectileBlockerLayerIndex()})
        if (layer >= 0) physics.SetLayerCollision(layer, road, false);
}

}  // namespace game
