/*
 * Names the level's fields for a visitor, marking LevelPrefab as an asset reference.
 */
#include "game/flow/LevelData.h"

#include "engine/core/FieldVisitor.h"

namespace game {

void LevelData::VisitFields(engine::FieldVisitor& v) {
    v.Field("ID", ID);
    v.Field("LevelPrefab", LevelPrefab, engine::kAssetReference);
}

}  // namespace game
