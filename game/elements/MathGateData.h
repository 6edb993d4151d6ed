#pragma once
// The description of one panel of a math gate, as level files write it: the panel's gate
// type, operation, number and hidden flag, and the values of the panel variants (a bomb
// panel's progress, count and skills; a layered panel's shield).

#include "game/elements/MathGateSub.h"

#include <string>
#include <vector>

namespace engine {
class FieldVisitor;
}

namespace game {

/// One panel's description.
struct MathGateData {
    /// Class name of the gate type ("PowerMathGateType", "BombGateType", ...; "" for none).
    std::string GateType;
    /// The operation.
    MathGateSub::MathOperation Operation = MathGateSub::MathOperation::Add;
    /// The number.
    float OperationNumber = 1.0f;
    /// True when the panel starts hidden.
    bool IsHidden = false;
    /// Panel template for this panel ("" takes the gate's panel template).
    std::string PanelTemplate;
    /// Bomb panels: hit value per count step (0 fills at once).
    float TargetProgress = 10.0f;
    /// Bomb panels: the largest count of bombs handed out (at least 1).
    int MaxLevel = 3;
    /// Bomb panels: skill type names; the first one chooses the skill.
    std::vector<std::string> SkillTypes;
    /// Layered panels: the shield's health (0: no shield).
    float Health = 30.0f;

    /// Describes the fields to a visitor (level files, tuning).
    void VisitFields(engine::FieldVisitor& v);
};

}  // namespace game
