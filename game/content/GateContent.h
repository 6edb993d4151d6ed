#pragma once
// The math gates' content: the gate and panel templates, the frame materials of the gate
// types, and the "MathGateManager" kind of level files with its check of the gate entries.

#include <string>

namespace engine {
class TemplateRegistry;
}

namespace game {

struct LevelObjectDescription;

/// Registry of the gate templates and the gate manager kind.
class GateContent {
public:
    /// A gate of plain panels.
    static constexpr const char* kMathGate = "MathGate";
    /// A gate of bomb panels.
    static constexpr const char* kBombGate = "BombGate";
    /// A gate of layered (shielded) panels.
    static constexpr const char* kLayeredMathGate = "LayeredMathGate";
    /// A plain panel.
    static constexpr const char* kMathGateSub = "MathGateSub";
    /// A bomb panel with its bomb layer and progress bar.
    static constexpr const char* kMathGateSubBomb = "MathGateSubBomb";
    /// A shielded panel with its health bar.
    static constexpr const char* kMathGateSubLayered = "MathGateSubLayered";
    /// The shield of a layered panel: three breakable layers with their fragments.
    static constexpr const char* kMathGateLayerContainer = "MathGateLayerContainer";
    /// The level-file manager kind.
    static constexpr const char* kManagerKind = "MathGateManager";
    /// Width of the shield's layers as built; a layered panel fits them to its own width.
    static constexpr float kLayerContainerWidth = 1.0f;

    /// Registers the templates and the frame materials, and the manager kind with its check.
    static void Register(engine::TemplateRegistry& templates);
    /// The load-time check of one gate entry: known template, values of the right types,
    /// known gate types, operations and skill types, no Divide by 0, no negative numbers or
    /// counts, variant values only on their own panels. Oddities that still play (a moving gate
    /// of speed 0, a bomb panel filling at once) are logged as warnings.
    static bool ValidateGateEntry(const std::string& source, const LevelObjectDescription& object,
                                  std::string& error);
};

}  // namespace game
