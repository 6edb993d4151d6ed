#pragma once
// One side-by-side panel of a math gate. It shows an operation and a number (plus five, times
// two) and the title of the stat it works on; the player's bombs raise its number, the player's
// body applies it. A panel can start hidden behind a veil that hits dissolve, and its number
// can be capped by the gate limit.

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Component.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/elements/MathGateTypeBase.h"
#include "game/player/IMathGateSub.h"

#include <glm/vec4.hpp>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class TextMesh3D;
class Transform;
}  // namespace engine

namespace game {

struct MathGateData;

/// A gate panel (scene component on the "MathGateSub" layer, with its own collider).
class MathGateSub : public engine::Component, public IMathGateSub {
public:
    /// The arithmetic a panel applies.
    enum class MathOperation { None = 0, Add = 1, Substract = 2, Multiply = 3, Divide = 4 };
    /// Names of the operations by value, as level files write them.
    static std::span<const char* const> MathOperationNames();

    // ---- Display ----
    /// The panel face; its local x scale is the panel width.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    /// Texts showing the title.
    std::vector<engine::Ref<engine::TextMesh3D>> titleTexts;
    /// Texts showing the operation and number.
    std::vector<engine::Ref<engine::TextMesh3D>> operationTexts;
    /// Texts showing "Max {0}" when the limit is hit.
    std::vector<engine::Ref<engine::TextMesh3D>> limitTexts;
    /// What shakes when the limit is hit.
    engine::Ref<engine::Transform> gateObjectsParent;
    /// Frame top bar and posts.
    engine::Ref<engine::MeshRenderer> body, leftStick, rightStick;
    /// Layouts: operation only, title and operation, title only, hidden.
    engine::Ref<engine::GameObject> simpleLayout, titleLayout, onlyTitleLayout, hiddenLayout;
    /// The veil of a hidden panel.
    engine::Ref<engine::SpriteRenderer> hiddenSpriteRenderer;
    /// Frame material while hidden.
    engine::MaterialPtr hiddenBodyMaterial;
    /// Bursts played when the player passes through.
    engine::Ref<engine::ParticleSystem> positiveFeedbackParticle, negativeFeedbackParticle;
    /// Face colour of a positive operation (Add, Multiply) when the type has no colour; its
    /// alpha is every face's.
    glm::vec4 positiveOperationColor{0.25f, 0.55f, 1.0f, 0.55f};
    /// Face colour of a negative operation (Substract, Divide, None).
    glm::vec4 negativeOperationColor{1.0f, 0.25f, 0.25f, 0.55f};

    // ---- Light feedback (a hit) ----
    /// Seconds of the shake of the operation text.
    float duration = 0.2f;
    /// Shake strength along world up, world units.
    float strength = 0.15f;
    /// Shake vibrato.
    int vibrato = 10;
    /// Shake randomness, degrees.
    float randomness = 90.0f;

    // ---- Limit feedback ----
    /// Seconds of the scale shake.
    float limitFeedbackDuration = 0.25f;
    /// Scale shake strength.
    float limitFeedbackStrength = 0.025f;
    /// Scale shake randomness, degrees.
    float limitFeedbackRandomness = 60.0f;
    /// Scale shake vibrato.
    int limitFeedbackVibrato = 150;
    /// Scale shake fades out.
    bool limitFeedbackFade = true;
    /// The operation text flashes with the limit feedback.
    bool enableOperationTextTween = true;
    /// The limit text flashes with the limit feedback.
    bool enableMaxLimitTextTween = true;

    // ---- Panel data (copied from the gate's description) ----
    /// Width of the panel, world units.
    float gateWidth = 4.0f;
    /// Class name of the gate type ("PowerMathGateType", ...).
    std::string GateType;
    /// The operation.
    MathOperation Operation = MathOperation::Add;
    /// The number.
    float OperationNumber = 1.0f;
    /// True while hidden behind the veil.
    bool IsHidden = false;

    /// Copies a description's values into the panel (variants read their own values too).
    virtual void SetData(const MathGateData& data);
    /// Lays the panel out from its data: type, face width, texts, colours, frame.
    void ValidateLayout();
    /// Runs ValidateLayout.
    void ForceValidate() { ValidateLayout(); }
    /// Start of play: particles, type, reveal count, layout, colours, feedback tween, limits.
    virtual void Initialize();
    /// The operation applied to x with the type's effect multiplier.
    virtual float ApplyOperation(float x);
    /// A hit of value x >= 0: reveal progress, then the number grows (Add) or shrinks.
    void IncreaseGateValue(float x) override;
    /// The player passed: burst, face off, layouts off.
    virtual void DoFeedback();
    /// The small shake of a hit.
    void DoLightFeedback();
    /// Reads the limit again after the limit index rose.
    void UpdateLimit();

    /// What the panel's type works on.
    MathGateKind GateKind() const override;
    /// The type instance, or null.
    const MathGateTypeBase* MathGateType() const { return type_.get(); }
    /// True for Add and Multiply.
    bool IsPositiveOperation() const;
    /// The face colour for the current operation.
    glm::vec4 OperationColor() const;
    /// "{symbol}{number rounded half to even}"; an invalid operation logs and gives "".
    static std::string OperationText(MathOperation operation, float number);
    /// The burst played when consumed.
    engine::ParticleSystem* ActiveFeedbackParticle() const { return activeFeedbackParticle_.Get(); }
    /// Hits needed to reveal, as set at Initialize (-1 when not hidden).
    int InitialRevealHitCount() const { return initialRevealHitCount_; }
    /// Hits still needed to reveal (-1 when not hidden).
    int RemainingRevealHitCount() const { return remainingRevealHitCount_; }
    /// True when limits were on when the limit objects were set up.
    bool IsLimitEnabled() const { return limitEnabled_; }
    /// The current maximum of the number.
    float MaxValue() const { return maxValue_; }
    /// True once the number was clamped to the maximum.
    bool IsMaxReached() const { return maxReached_; }
    /// The limit text in use, or null.
    engine::TextMesh3D* CurrentLimitText() const { return currentLimitText_.Get(); }
    /// The light feedback tween (invalid when the panel has no active operation text).
    const engine::Tween& LightFeedbackTween() const { return lightFeedbackTween_; }

    void OnDestroy() override;

protected:
    /// Switches the layouts from title, hidden flag and type.
    void ActivateLayout();
    /// Face, veil and frame colours.
    void TryUpdateColoring();
    /// Limit flag, current texts, maximum, clamp and text.
    void SetLimitObjects();
    /// Clamps the number to the maximum when limits are on.
    void SetLimitsIfEnabled();
    /// Writes the operation text into every operation text.
    void WriteOperationTexts();
    /// (Re)creates the paused shake of the first active operation text.
    void CreateLightFeedbackTween();
    /// The limit for the stored limit index.
    static float ReadMaximum();

    std::unique_ptr<MathGateTypeBase> type_;

private:
    void PlayLimitFeedback();
    void Reveal();

    engine::Ref<engine::ParticleSystem> activeFeedbackParticle_;
    engine::Tween lightFeedbackTween_;
    engine::Ref<engine::TextMesh3D> currentLimitText_;
    engine::Ref<engine::TextMesh3D> currentOperationText_;
    int initialRevealHitCount_ = -1;
    int remainingRevealHitCount_ = -1;
    bool limitEnabled_ = false;
    float maxValue_ = 0.0f;
    bool maxReached_ = false;
    bool unsupportedHitLogged_ = false;
    engine::Sequence limitFeedbackSequence_;
    engine::MaterialPropertyBlock propertyBlock_;
};

}  // namespace game
