#pragma once
// A math gate: a row of side-by-side panels across the road. The player's bombs hitting a
// panel raise its number; the player's body passing through applies the panel under it to the
// gun and consumes the whole gate. A gate can slide sideways across the road.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"
#include "game/elements/MathGateData.h"
#include "game/player/IMathGate.h"
#include "game/player/IMovingTransform.h"
#include "game/track/IRunnerLevelObjectValues.h"

#include <string>
#include <vector>

namespace engine {
class BoxCollider;
}

namespace game {

class MathGateSub;
class RunnerLevelObjectTransform;

/// Scene component of a gate (on the "MathGate" layer, with the gate's trigger box).
class MathGate : public engine::Component,
                 public IMathGate,
                 public IMovingTransform,
                 public IRunnerLevelObjectValues {
public:
    /// One panel's description.
    using MathGateData = game::MathGateData;

    /// Template of the panels (a description may name its own).
    std::string mathGateSubPrefab = "MathGateSub";
    /// Width of one panel, world units.
    float GateWidth = 4.0f;
    /// True when the gate slides sideways across the road.
    bool IsMoving = false;
    /// Sliding speed, world units per second (0 or less keeps the gate still).
    float moveSpeed = 2.0f;
    /// The panel descriptions, left to right.
    std::vector<MathGateData> MathGateDatas;

    /// True once Initialize has run.
    bool IsInitialized() const { return isInitialized_; }
    /// True once the player passed through.
    bool IsConsumed() const { return consumed_; }
    /// GateWidth x number of descriptions, world units.
    float TotalWidth() const;
    /// The panels, left to right.
    const std::vector<engine::Ref<MathGateSub>>& MathGateSubs() const { return subs_; }
    /// The gate's trigger box (null before Initialize).
    engine::BoxCollider* BoxTrigger() const { return boxTrigger_.Get(); }
    /// The placement component on the gate, fetched on first use.
    game::RunnerLevelObjectTransform* RunnerLevelObjectTransform();
    /// The first panel's transform when the gate moves, else the gate's own.
    engine::Transform* MovingTransform() const override;
    /// The first collider under MovingTransform.
    engine::Collider* MovingCollider() const override;
    /// The running slide, invalid when the gate stands still.
    const engine::Sequence& MoveSequence() const { return moveSequence_; }

    /// Raised when the player consumes the gate.
    engine::Event<MathGate*> OnConsumed;

    /// Lays the panels out from the descriptions (at level build): one panel per description
    /// side by side, each given its description, and the placement width updated.
    void ValidateLayout();
    /// Start of play: panels initialised, the slide started, the trigger box added.
    void Initialize();
    /// The panel under a world position (outermost beside the gate; null without panels).
    IMathGateSub* GetMathGateSubForPosition(const glm::vec3& position) override;
    /// The same as the concrete panel.
    MathGateSub* GetPanelForPosition(const glm::vec3& position) const;
    /// The panel's operation applied to inputValue (a hidden or foreign panel gives
    /// inputValue back), consuming the gate first when asked.
    float ApplyOperationForMathGateSub(IMathGateSub* sub, float inputValue,
                                       bool consumeGate) override;
    /// The panel under a position applied to inputValue; with consumeGate its feedback runs
    /// and the trigger box is disabled, without sound.
    float ApplyOperationForPosition(const glm::vec3& position, float inputValue, bool consumeGate);
    /// The panel's feedback, the trigger box off and the gate sound, once.
    void ConsumeGate(IMathGateSub* sub) override;
    /// A hit: the panel under the position gains |inputValue|, shakes, and the hit sounds.
    void IncreaseGateValue(const glm::vec3& position, float inputValue) override;
    /// Every active panel reads its limit again.
    void UpdateMathGateSubsLimits();

    /// Level files may set the panel template, width, slide and descriptions.
    void VisitLevelValues(engine::FieldVisitor& visitor) override;

    void OnDestroy() override;

private:
    MathGateSub* FindSub(IMathGateSub* sub) const;
    void StartHorizontalMove();
    void CollectSubs();

    bool isInitialized_ = false;
    bool consumed_ = false;
    std::vector<engine::Ref<MathGateSub>> subs_;
    engine::Ref<engine::BoxCollider> boxTrigger_;
    engine::Ref<game::RunnerLevelObjectTransform> placement_;
    engine::Sequence moveSequence_;
};

}  // namespace game
