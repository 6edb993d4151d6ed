/*
 * Ties each description field to its key and allowed range for a visitor. The key strings are what
 * level data is matched against, so renaming one cuts off existing data; Operation goes through
 * the table of operation names.
 */
#include "game/elements/MathGateData.h"

#include "engine/core/FieldVisitor.h"

namespace game {

void MathGateData::VisitFields(engine::FieldVisitor& v) {
    v.Field("GateType", GateType);
    v.Enum("Operation", Operation, MathGateSub::MathOperationNames());
    v.Field("OperationNumber", OperationNumber);
    v.Field("IsHidden", IsHidden);
    v.Field("PanelTemplate", PanelTemplate, engine::kAssetReference);
    v.Field("TargetProgress", TargetProgress, engine::kNonNegative);
    v.Field("MaxLevel", MaxLevel, engine::AtLeast(1));
    v.Field("SkillTypes", SkillTypes);
    v.Field("Health", Health, engine::kNonNegative);
}

}  // namespace game
