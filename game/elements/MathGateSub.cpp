/*
 * Runs one gate panel: its look, its number and the arithmetic it applies to a value.
 * ValidateLayout fits the scene objects to the panel data, and Initialize prepares play. From then
 * on IncreaseGateValue takes the hits, first wearing down the veil of a hidden panel, then
 * changing the number, capping it and rewriting the texts. ApplyOperation computes the result and
 * DoFeedback plays the burst. Much of the setup searches for texts that are active in the scene,
 * so the layout has to be switched before the limit objects and the hit tween are set up.
 */
#include "game/elements/MathGateSub.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UITweens.h"
#include "game/elements/MathGateData.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/GameplayController.h"
#include "game/flow/PersistentStore.h"

#include <algorithm>
#include <array>

namespace game {
namespace {

// Indexed by the numeric value of MathOperation, so the order and spelling here must stay in step
// with the enum and with the names in level files.
constexpr std::array<const char*, 5> kOperationNames{"None", "Add", "Substract", "Multiply",
                                                     "Divide"};
constexpr float kLimitColorSeconds = 0.15f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (engine::GameObject* g = go.Get()) g->SetActive(active);
}

int RevealHitCount() {
    const GameConfigs* c = GameConfigs::Instance();
    const int count = c ? c->MathGateRevealToHiddenGateRequiredHitCount : 0;
    // A count of 0 or less would leave the veil up for good; such a panel shows at the first hit.
    return std::max(count, 1);
}

}  // namespace

std::span<const char* const> MathGateSub::MathOperationNames() {
    return kOperationNames;
}

// Writes the data fields only. The type instance, texts and colours still show the old values
// until ValidateLayout runs.
void MathGateSub::SetData(const MathGateData& data) {
    GateType = data.GateType;
    Operation = data.Operation;
    OperationNumber = data.OperationNumber;
    IsHidden = data.IsHidden;
}

std::string MathGateSub::OperationText(MathOperation operation, float number) {
    const char* symbol = nullptr;
    switch (operation) {
        case MathOperation::None:
            // None has no sign; its text starts with a NUL character, built as a one-character
            // std::string because a C string would end there.
            return std::string(1, '\0') + std::to_string(engine::Format::RoundHalfEven(number));
        case MathOperation::Add:
            symbol = "+";
            break;
        case MathOperation::Substract:
            symbol = "-";
            break;
        case MathOperation::Multiply:
            symbol = "\xC3\x97";  // ×
            break;
        case MathOperation::Divide:
            symbol = "\xC3\xB7";  // ÷
            break;
    }
    // Reached without a symbol only when the value lies outside the enum, for example after a cast
    // from a bad number.
    if (!symbol) {
        engine::Log::Error("Invalid MathOperation: {0}.", static_cast<int>(operation));
        return {};
    }
    // Only the shown text is rounded: 2.5 reads as 2 and 3.5 as 4, while OperationNumber keeps its
    // fraction for the arithmetic.
    return symbol + std::to_string(engine::Format::RoundHalfEven(number));
}

bool MathGateSub::IsPositiveOperation() const {
    return Operation == MathOperation::Add || Operation == MathOperation::Multiply;
}

// The sign decides first: a negative operation takes the negative colour whatever the type is.
// Only a positive one looks for the type's material colour.
glm::vec4 MathGateSub::OperationColor() const {
    if (!IsPositiveOperation()) return negativeOperationColor;
    if (type_) {
        if (engine::MaterialPtr m = type_->BodyMaterial()) {
            glm::vec4 c = m->color();
            c.a = positiveOperationColor.a;  // the face stays see-through like the plain one
            return c;
        }
    }
    return positiveOperationColor;
}

MathGateKind MathGateSub::GateKind() const {
    return type_ ? type_->Kind() : MathGateKind::None;
}

void MathGateSub::ValidateLayout() {
    // Created before the texts and colours below, because the face colour and the layout choice
    // both read type_.
    type_ = MathGateTypeBase::Create(GateType);
    if (engine::SpriteRenderer* face = spriteRenderer.Get()) {
        glm::vec3 s = face->transform()->localScale();
        s.x = gateWidth;
        face->transform()->SetLocalScale(s);
    }
    if (engine::SpriteRenderer* veil = hiddenSpriteRenderer.Get()) {
        glm::vec3 s = veil->transform()->localScale();
        s.x = gateWidth;
        veil->transform()->SetLocalScale(s);
    }
    // The panel's own collider spans the panel, so skill blasts beside it still find it.
    if (auto* box = GetComponent<engine::BoxCollider>()) {
        glm::vec3 size = box->size();
        size.x = gateWidth;
        box->SetSize(size);
    }
    WriteOperationTexts();
    TryUpdateColoring();
    if (engine::MeshRenderer* b = body.Get()) {
        const float boundsWidth = b->localBounds().size().x;
        // Scales the frame mesh to the panel width: a mesh 2 units wide on a panel of 4 gets an x
        // scale of 2. The check keeps a flat or empty mesh from causing a division by zero.
        if (boundsWidth > 1e-6f) b->transform()->SetLocalScale({gateWidth / boundsWidth, 1, 1});
    }
    if (engine::MeshRenderer* l = leftStick.Get()) {
        if (engine::MeshRenderer* r = rightStick.Get()) {
            glm::vec3 lp = l->transform()->localPosition(), rp = r->transform()->localPosition();
            // The posts stand half a width to each side of the centre, at -2 and 2 for a width of
            // 4; their heights and depths are kept.
            lp.x = -gateWidth * 0.5f;
            rp.x = gateWidth * 0.5f;
            l->transform()->SetLocalPosition(lp);
            r->transform()->SetLocalPosition(rp);
        }
    }
    if (type_) ActivateLayout();
}

void MathGateSub::Initialize() {
    activeFeedbackParticle_ =
        IsPositiveOperation() ? positiveFeedbackParticle : negativeFeedbackParticle;
    type_ = MathGateTypeBase::Create(GateType);
    // Both counters start equal, since the veil's dissolve value is the remaining count divided by
    // the initial one. A panel that is not hidden keeps -1 in both.
    if (IsHidden) initialRevealHitCount_ = remainingRevealHitCount_ = RevealHitCount();
    if (type_) ActivateLayout();
    TryUpdateColoring();
    CreateLightFeedbackTween();
    // A hidden panel has its limit set up in Reveal instead, once its operation and limit texts
    // can be active.
    if (!IsHidden) SetLimitObjects();
}

// At most one of the four layouts ends up active. The face is switched separately, as it shows
// behind whichever open layout is in use.
void MathGateSub::ActivateLayout() {
    const bool hasTitle = type_ && !type_->Title().empty();
    const bool hideOp = type_ && type_->HideOperation();
    const bool hidden = IsHidden;
    if (engine::SpriteRenderer* face = spriteRenderer.Get()) face->gameObject()->SetActive(!hidden);
    SetActive(simpleLayout, !hasTitle && !hideOp && !hidden);
    SetActive(titleLayout, hasTitle && !hideOp && !hidden);
    SetActive(onlyTitleLayout, hasTitle && hideOp && !hidden);
    SetActive(hiddenLayout, hasTitle && hidden);
    if (!hasTitle) return;
    const std::string title = type_->Title();
    for (auto& t : titleTexts)
        if (engine::TextMesh3D* text = t.Get()) text->SetText(title);
}

void MathGateSub::TryUpdateColoring() {
    const glm::vec4 color = OperationColor();
    if (engine::SpriteRenderer* face = spriteRenderer.Get()) face->SetColor(color);
    // The veil gets its colour through the property block, which also carries the dissolve value.
    // Setting the block again in IncreaseGateValue therefore keeps the colour.
    propertyBlock_.SetColor("_Color", color);
    if (engine::SpriteRenderer* veil = hiddenSpriteRenderer.Get())
        veil->SetPropertyBlock(propertyBlock_);
    engine::MaterialPtr typeMaterial = type_ ? type_->BodyMaterial() : nullptr;
    if (!typeMaterial) return;
    engine::MeshRenderer* b = body.Get();
    engine::MeshRenderer* l = leftStick.Get();
    engine::MeshRenderer* r = rightStick.Get();
    // The frame is recoloured as a whole or not at all, so its bar and posts cannot end up with
    // different materials.
    if (!b || !l || !r) return;
    const engine::MaterialPtr m =
        IsHidden && hiddenBodyMaterial ? hiddenBodyMaterial : typeMaterial;
    b->SetSharedMaterial(m);
    l->SetSharedMaterial(m);
    r->SetSharedMaterial(m);
}

void MathGateSub::WriteOperationTexts() {
    const std::string text = OperationText(Operation, OperationNumber);
    for (auto& t : operationTexts)
        if (engine::TextMesh3D* op = t.Get()) op->SetText(text);
}

// Must run after the layouts are switched: it picks the first operation text that is active at
// this moment. With none active the tween stays invalid and DoLightFeedback does nothing.
void MathGateSub::CreateLightFeedbackTween() {
    if (lightFeedbackTween_.IsActive()) lightFeedbackTween_.Kill();
    lightFeedbackTween_ = engine::Tween();
    engine::TextMesh3D* target = nullptr;
    for (auto& t : operationTexts) {
        engine::TextMesh3D* text = t.Get();
        if (text && text->gameObject()->activeInHierarchy()) {
            target = text;
            break;
        }
    }
    if (!target) return;
    lightFeedbackTween_ =
        engine::DOShakePosition(target->transform(), duration, glm::vec3(0.0f, strength, 0.0f),
                                vibrato, randomness, false, true);
    // Kept alive after it finishes, and paused, so that DoLightFeedback can restart the same tween
    // for every hit.
    lightFeedbackTween_.SetAutoKill(false).SetLink(gameObject()).Pause();
}

float MathGateSub::ReadMaximum() {
    const GameConfigs* c = GameConfigs::Instance();
    // The 0 returned here does not clamp anything: without a configuration limitEnabled_ is false
    // as well.
    if (!c) return 0.0f;
    const int index = PersistentStore::GetInt(GameplayController::MathGateLimitIndexKey, 0);
    return static_cast<float>(GameConfigs::GetContinousData(c->MathGateLimits, index));
}

void MathGateSub::SetLimitObjects() {
    const GameConfigs* c = GameConfigs::Instance();
    limitEnabled_ = c && c->EnableMathGateLimit;
    // With limits off, or on an inactive panel, the limit texts are hidden and the number stays
    // uncapped.
    if (!limitEnabled_ || !gameObject()->activeInHierarchy()) {
        for (auto& t : limitTexts)
            if (engine::TextMesh3D* text = t.Get()) text->gameObject()->SetActive(false);
        return;
    }
    // The loops do not stop at the first match, so the last active text is the one kept. If no
    // text is active, the reference keeps its earlier value.
    for (auto& t : operationTexts)
        if (engine::TextMesh3D* text = t.Get(); text && text->gameObject()->activeInHierarchy())
            currentOperationText_ = text;
    for (auto& t : limitTexts)
        if (engine::TextMesh3D* text = t.Get(); text && text->gameObject()->activeInHierarchy())
            currentLimitText_ = text;
    // Hidden only after the search above, which would skip an inactive text. SetLimitsIfEnabled
    // shows it again when the number goes over the maximum.
    if (engine::TextMesh3D* limit = currentLimitText_.Get()) limit->gameObject()->SetActive(false);
    maxValue_ = ReadMaximum();
    SetLimitsIfEnabled();
    WriteOperationTexts();
}

void MathGateSub::SetLimitsIfEnabled() {
    if (!limitEnabled_) return;
    const GameConfigs* c = GameConfigs::Instance();
    // The comparison is strict, so a number equal to the maximum gives no feedback. With a maximum
    // of 50, an Add panel raised to 53 shows "Max 50", flashes and drops back to 50; a further hit
    // goes over again and repeats the feedback.
    if (OperationNumber > maxValue_ && Operation != MathOperation::Substract) {
        if (engine::TextMesh3D* limit = currentLimitText_.Get()) {
            limit->gameObject()->SetActive(true);
            limit->SetText("Max " + std::to_string(engine::Format::RoundHalfEven(maxValue_)));
        }
        maxReached_ = true;
        PlayLimitFeedback();
    }
    // A Substract number is capped only when the minimum limit is enabled, and then silently,
    // since the block above leaves that operation out.
    if ((c && c->EnableMathGateMinimumLimit) || Operation != MathOperation::Substract)
        OperationNumber = std::min(OperationNumber, maxValue_);
}

void MathGateSub::UpdateLimit() {
    // Stored even for a hidden panel, though Reveal reads the maximum afresh. The current number
    // is not touched here; a raised maximum takes effect with the next hit.
    maxValue_ = ReadMaximum();
    if (IsHidden || !limitEnabled_) return;
    if (engine::TextMesh3D* limit = currentLimitText_.Get())
        limit->SetText("Max " + std::to_string(engine::Format::RoundHalfEven(maxValue_)));
}

void MathGateSub::PlayLimitFeedback() {
    // A feedback still running is brought to its end first, so that rapid hits do not leave two
    // shakes working on the same transform.
    if (limitFeedbackSequence_.IsActive()) limitFeedbackSequence_.Complete(false);
    engine::Transform* shaken = gateObjectsParent.Get();
    if (!shaken) return;
    // The texts flash in the frame's current colour, or in white when the frame has no material.
    glm::vec4 flash(1.0f);
    if (engine::MeshRenderer* b = body.Get())
        if (engine::MaterialPtr m = b->sharedMaterial()) flash = m->color();
    engine::TextMesh3D* limit = currentLimitText_.Get();
    engine::TextMesh3D* op = currentOperationText_.Get();
    engine::Sequence seq = engine::Tweens::Sequence();
    seq.Append(engine::DOShakeScale(shaken, limitFeedbackDuration, limitFeedbackStrength,
                                    limitFeedbackVibrato, limitFeedbackRandomness,
                                    limitFeedbackFade));
    if (limit && enableMaxLimitTextTween)
        seq.Join(engine::DOColor(limit, flash, kLimitColorSeconds));
    if (op && enableOperationTextTween) seq.Join(engine::DOColor(op, flash, kLimitColorSeconds));
    if (limit) seq.Append(engine::DOColor(limit, glm::vec4(1.0f), kLimitColorSeconds));
    if (op) {
        // The way back to white must follow the flash. Beside a limit text it joins that text's
        // fade; without one it has to be appended, as joining would run it together with the
        // flash.
        if (limit)
            seq.Join(engine::DOColor(op, glm::vec4(1.0f), kLimitColorSeconds));
        else
            seq.Append(engine::DOColor(op, glm::vec4(1.0f), kLimitColorSeconds));
    }
    seq.SetLink(gameObject());
    limitFeedbackSequence_ = seq;
}

float MathGateSub::ApplyOperation(float x) {
    // The type's multiplier is a percentage. For Add and Substract it scales only the number: 50
    // percent of +10 on 100 gives 105. For the other operations it scales the whole result: 50
    // percent of times 2 on 100 gives 100.
    const float m = type_ ? type_->EffectMultiplier() * 0.01f : 1.0f;
    const float n = OperationNumber;
    switch (Operation) {
        case MathOperation::Add:
            return m * n + x;
        case MathOperation::Substract:
            return x - m * n;
        case MathOperation::Multiply:
            return m * (n * x);
        case MathOperation::Divide:
            // A panel dividing by 0 (level files refuse one) hands the value back.
            return n == 0.0f ? x : m * (x / n);
        case MathOperation::None:
            return m * x;
    }
    return x;
}

void MathGateSub::IncreaseGateValue(float x) {
    const bool fixedNumber =
        Operation == MathOperation::Multiply || Operation == MathOperation::Divide;
    if (IsHidden && remainingRevealHitCount_ > 0) {
        --remainingRevealHitCount_;
        // The share of hits still needed: with 5 required, the first hit gives 0.8 and the last
        // one 0.
        const float shown = initialRevealHitCount_ > 0
                                ? std::clamp(static_cast<float>(remainingRevealHitCount_) /
                                                 static_cast<float>(initialRevealHitCount_),
                                             0.0f, 1.0f)
                                : 0.0f;
        propertyBlock_.SetFloat("_DissolveValue", shown);
        if (engine::SpriteRenderer* veil = hiddenSpriteRenderer.Get())
            veil->SetPropertyBlock(propertyBlock_);
        if (remainingRevealHitCount_ > 0) return;
        // The hit that removes the veil is not used up by it; on an Add or Substract panel it goes
        // on to change the number below.
        Reveal();
        // A hidden times or divide panel is revealed by hits like any other; its number then
        // stays as it is.
        if (fixedNumber) return;
    }
    if (fixedNumber) {
        // A warning, once per panel: bombs hitting a times panel is play as designed, not a
        // fault, and a panel under fire takes many hits.
        if (unsupportedHitLogged_) return;
        unsupportedHitLogged_ = true;
        engine::Log::Warning("Can't support {0} operation right now ({1})",
                           kOperationNames[static_cast<std::size_t>(Operation)],
                           gameObject()->name());
        return;
    }
    OperationNumber += Operation == MathOperation::Add ? x : -x;
    // Crossing zero flips the sign and keeps the number positive: a Substract panel at 3 hit by 5
    // reaches -2 and becomes Add 2. At exactly 0 the operation stays.
    if (OperationNumber < 0.0f) {
        Operation = Operation == MathOperation::Add ? MathOperation::Substract : MathOperation::Add;
        // The burst was chosen for the old sign, so it is picked again together with the
        // operation.
        activeFeedbackParticle_ =
            IsPositiveOperation() ? positiveFeedbackParticle : negativeFeedbackParticle;
        OperationNumber = -OperationNumber;
    }
    // Clamping comes before the texts are written, so they show the capped number. The face colour
    // follows because the sign may have changed.
    SetLimitsIfEnabled();
    WriteOperationTexts();
    if (engine::SpriteRenderer* face = spriteRenderer.Get()) face->SetColor(OperationColor());
}

void MathGateSub::Reveal() {
    // Cleared first, as the layout and frame material below depend on it. The layout comes next,
    // because the limit setup and the tween both search for active texts.
    IsHidden = false;
    ActivateLayout();
    SetLimitObjects();
    TryUpdateColoring();
    CreateLightFeedbackTween();
}

void MathGateSub::DoLightFeedback() {
    if (!lightFeedbackTween_.IsActive()) return;
    // A shake cut off midway is completed first, so that the restart does not begin from a
    // displaced text.
    if (lightFeedbackTween_.IsPlaying()) lightFeedbackTween_.Complete();
    lightFeedbackTween_.Restart();
}

void MathGateSub::DoFeedback() {
    if (engine::ParticleSystem* p = activeFeedbackParticle_.Get()) p->Play();
    // Only the renderer is disabled; the face's object stays active, unlike the layouts, which are
    // switched off as whole objects.
    if (engine::SpriteRenderer* face = spriteRenderer.Get()) face->SetEnabled(false);
    SetActive(simpleLayout, false);
    SetActive(titleLayout, false);
    SetActive(onlyTitleLayout, false);
}

void MathGateSub::OnDestroy() {
    // Both animations work on this panel's transforms and texts, so they are stopped where they
    // are instead of being played to the end.
    if (lightFeedbackTween_.IsActive()) lightFeedbackTween_.Kill();
    if (limitFeedbackSequence_.IsActive()) limitFeedbackSequence_.Kill();
}

}  // namespace game
