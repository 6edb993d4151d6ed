/*
 * Builds a row of panels from the descriptions, can slide it across the road, and applies the
 * panel under a position to a value. ValidateLayout is meant to run before Initialize; it fills
 * subs_ in left-to-right order, and the lookups, hits and limit updates all work from that list.
 * Positions become a panel through GetPanelForPosition, while panel pointers handed in from
 * outside are matched by FindSub before use. ConsumeGate sets consumed_, so its feedback, sound
 * and event happen once.
 */
#include "game/elements/MathGate.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TemplateRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/elements/MathGateSub.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/SoundID.h"
#include "game/track/RoadManager.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kTriggerHeight = 5.0f;
constexpr float kTriggerDepth = 0.1f;

}  // namespace

float MathGate::TotalWidth() const {
    return GateWidth * static_cast<float>(MathGateDatas.size());
}

game::RunnerLevelObjectTransform* MathGate::RunnerLevelObjectTransform() {
    // Looked up again on later calls for as long as no placement has been found.
    if (!placement_) placement_ = GetComponent<game::RunnerLevelObjectTransform>();
    return placement_.Get();
}

engine::Transform* MathGate::MovingTransform() const {
    // The slide itself moves the gate's own transform; the first panel is its child and is carried
    // along. Without a live first panel this falls back to the gate.
    if (IsMoving && !subs_.empty())
        if (MathGateSub* first = subs_.front().Get()) return first->transform();
    return transform();
}

engine::Collider* MathGate::MovingCollider() const {
    engine::Transform* t = MovingTransform();
    return t ? t->gameObject()->GetComponentInChildren<engine::Collider>() : nullptr;
}

// Child order becomes panel order, which both the description index and the position lookup rely
// on. Children without a MathGateSub are left out.
void MathGate::CollectSubs() {
    subs_.clear();
    for (int i = 0; i < transform()->childCount(); ++i)
        if (auto* sub = transform()->GetChild(i)->gameObject()->GetComponent<MathGateSub>())
            subs_.emplace_back(sub);
}

void MathGate::ValidateLayout() {
    game::RunnerLevelObjectTransform* placement = RunnerLevelObjectTransform();
    // Done before the early returns below, so a gate without descriptions or a panel template is
    // still placed on the road.
    if (placement) placement->UpdateTransform();
    const int n = static_cast<int>(MathGateDatas.size());
    if (n == 0 || mathGateSubPrefab.empty()) return;
    engine::Scene* scene = gameObject()->scene();
    engine::World* world = scene ? scene->world() : nullptr;
    if (!world) return;

    // Each description names its panel template (the gate's unless it gives one); children
    // that do not match are rebuilt, so a layout run twice keeps the panels it made.
    auto templateFor = [&](int i) {
        const std::string& own = MathGateDatas[static_cast<std::size_t>(i)].PanelTemplate;
        return own.empty() ? mathGateSubPrefab : own;
    };
    // Both the number and the order of the children must agree with the descriptions; a single
    // wrong name rebuilds the whole row.
    bool matches = transform()->childCount() == n;
    for (int i = 0; matches && i < n; ++i)
        matches = transform()->GetChild(i)->gameObject()->name() == templateFor(i);
    if (!matches) {
        // The loop ends only because DestroyImmediate removes the child at once; a deferred
        // destroy would leave childCount unchanged and never finish.
        while (transform()->childCount() > 0)
            engine::DestroyImmediate(transform()->GetChild(0)->gameObject());
        for (int i = 0; i < n; ++i) {
            const std::string name = templateFor(i);
            if (!world->templates().Has(name)) {
                engine::Log::Error("MathGate: {}: no panel template \"{}\"", gameObject()->name(),
                                   name);
                continue;
            }
            world->templates().Instantiate(*scene, name, transform());
        }
    }
    CollectSubs();

    const float total = GateWidth * static_cast<float>(n);
    for (std::size_t i = 0; i < subs_.size() && i < MathGateDatas.size(); ++i) {
        MathGateSub* sub = subs_[i].Get();
        if (!sub) continue;
        sub->SetData(MathGateDatas[i]);
        sub->gateWidth = GateWidth;
        // Centres the row on the gate's origin, each panel in the middle of its slot. With
        // GateWidth 4, two panels land at -2 and 2, and three at -4, 0 and 4.
        const float x =
            ((2.0f * static_cast<float>(i) + 1.0f) / (2.0f * static_cast<float>(n)) - 0.5f) * total;
        sub->transform()->SetLocalPosition(glm::vec3(x, 0.0f, 0.0f));
        sub->ValidateLayout();
    }
    if (placement) {
        // The width is known only now, so the placement runs a second time with it.
        placement->objectWidth = total;
        placement->UpdateTransform();
    }
}

void MathGate::Initialize() {
    if (subs_.empty()) CollectSubs();
    for (auto& ref : subs_)
        if (MathGateSub* sub = ref.Get()) sub->Initialize();
    if (IsMoving) StartHorizontalMove();
    // The guard keeps a repeated call from adding a second trigger box.
    if (!boxTrigger_) {
        auto* box = gameObject()->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        // The minimum keeps the box from having zero width when there are no descriptions. The
        // centre is raised by half the height, so the box stands on the gate's origin instead of
        // reaching below it.
        box->SetSize(glm::vec3(std::max(TotalWidth(), 0.01f), kTriggerHeight, kTriggerDepth));
        box->SetCenter(glm::vec3(0.0f, kTriggerHeight * 0.5f, 0.0f));
        boxTrigger_ = box;
    }
    isInitialized_ = true;
}

void MathGate::StartHorizontalMove() {
    // Written as a negated test so that NaN is rejected too; the speed is a divisor further down.
    if (!(moveSpeed > 0.0f)) {
        engine::Log::Warning("MathGate: {} moves at speed {}; it stands still",
                             gameObject()->name(), moveSpeed);
        return;
    }
    game::RunnerLevelObjectTransform* placement = RunnerLevelObjectTransform();
    RunnerLevel* level = placement ? placement->ParentRunnerLevel() : nullptr;
    RoadManager* roads = level ? level->roadManager.Get() : nullptr;
    if (!roads) return;
    // Road offsets run from -1 to 1 across the road. Half the gate's width is kept clear at each
    // edge: a width of 0.5 gives w 0.25 and a reach of 0.75. A gate as wide as the road or wider
    // gets a reach of 0, so both ends meet in the middle.
    const float w = placement->GetObjectWidthAsRoadOffset() * 0.5f;
    const float reach = std::max(1.0f - w, 0.0f);
    const float distance = placement->roadDistance;
    const glm::vec3 left = roads->GetRoadPoint(distance, -reach).Position;
    const glm::vec3 right = roads->GetRoadPoint(distance, reach).Position;
    const float offset = placement->roadOffset;
    // With a reach of 0.75 and an offset of 0.3 the distances are 0.45 and 1.05, so the right end
    // comes first. A tie goes to the right.
    const bool rightIsNearer = std::fabs(offset - reach) <= std::fabs(offset + reach);
    const glm::vec3 nearEnd = rightIsNearer ? right : left;
    const glm::vec3 farEnd = rightIsNearer ? left : right;
    const glm::vec3 start = transform()->position();
    // Each leg's time comes from its own length, which keeps the speed equal on short and long
    // legs: 3 units at speed 2 take 1.5 seconds.
    const float nearSeconds = glm::distance(start, nearEnd) / moveSpeed;
    const float farSeconds = glm::distance(start, farEnd) / moveSpeed;
    engine::Transform* t = transform();
    engine::Sequence seq = engine::Tweens::Sequence();
    // The path is start, near end, start, far end, start. It finishes where it began, so the
    // endless restart causes no jump. All points are taken once here, so moving the gate or
    // changing moveSpeed later does not alter a running slide.
    seq.Append(engine::DOMove(t, nearEnd, nearSeconds).SetEase(engine::Ease::Linear));
    seq.Append(engine::DOMove(t, start, nearSeconds).SetEase(engine::Ease::Linear));
    seq.Append(engine::DOMove(t, farEnd, farSeconds).SetEase(engine::Ease::Linear));
    seq.Append(engine::DOMove(t, start, farSeconds).SetEase(engine::Ease::Linear));
    // The link ties the endless sequence to the gate object, so it does not outlive the transform
    // it moves.
    seq.SetLoops(-1, engine::LoopType::Restart).SetLink(gameObject());
    moveSequence_ = seq;
}

MathGateSub* MathGate::GetPanelForPosition(const glm::vec3& position) const {
    const int count = static_cast<int>(subs_.size());
    if (count == 0) return nullptr;
    if (count == 1) return subs_.front().Get();
    const float x = transform()->InverseTransformPoint(position).x;
    const float w = TotalWidth();
    // Maps local x from the row's left edge to its right edge onto 0..1. With three panels of
    // width 4, x = 1 gives 7/12, times 3 is 1.75, so index 1. At the right edge t is 1 and gives
    // 3, which the index clamp brings back to 2. A zero width picks the middle.
    const float t = w > 0.0f ? std::clamp((x + w * 0.5f) / w, 0.0f, 1.0f) : 0.5f;
    const int index =
        std::clamp(static_cast<int>(std::floor(t * static_cast<float>(count))), 0, count - 1);
    return subs_[static_cast<std::size_t>(index)].Get();
}

IMathGateSub* MathGate::GetMathGateSubForPosition(const glm::vec3& position) {
    return GetPanelForPosition(position);
}

// Compares addresses only and never dereferences the argument, so a pointer to another gate's
// panel simply finds nothing.
MathGateSub* MathGate::FindSub(IMathGateSub* sub) const {
    if (!sub) return nullptr;
    for (const auto& ref : subs_)
        if (MathGateSub* s = ref.Get(); s && static_cast<IMathGateSub*>(s) == sub) return s;
    return nullptr;
}

float MathGate::ApplyOperationForMathGateSub(IMathGateSub* sub, float inputValue,
                                             bool consumeGate) {
    MathGateSub* panel = FindSub(sub);
    // Returns before the consume step, so a hidden or foreign panel leaves the gate unconsumed.
    if (!panel || panel->IsHidden) return inputValue;
    if (consumeGate) ConsumeGate(panel);
    return panel->ApplyOperation(inputValue);
}

float MathGate::ApplyOperationForPosition(const glm::vec3& position, float inputValue,
                                          bool consumeGate) {
    MathGateSub* panel = GetPanelForPosition(position);
    if (!panel) return inputValue;
    if (consumeGate) {
        // Does not go through ConsumeGate, so consumed_ is not set and OnConsumed is not raised.
        panel->DoFeedback();
        if (engine::BoxCollider* box = boxTrigger_.Get()) box->SetEnabled(false);
    }
    return panel->ApplyOperation(inputValue);
}

void MathGate::ConsumeGate(IMathGateSub* sub) {
    if (consumed_) return;
    // Set before the feedback and the event, so a listener that calls back into ConsumeGate
    // returns at once. The event comes last, when the trigger box is already off.
    consumed_ = true;
    if (MathGateSub* panel = FindSub(sub)) panel->DoFeedback();
    if (engine::BoxCollider* box = boxTrigger_.Get()) box->SetEnabled(false);
    AudioManager::PlaySound(SoundID::HitGate);
    OnConsumed(this);
}

void MathGate::IncreaseGateValue(const glm::vec3& position, float inputValue) {
    MathGateSub* panel = GetPanelForPosition(position);
    if (!panel) return;
    // The absolute value means that a negative hit value raises the panel's number as well.
    panel->IncreaseGateValue(std::fabs(inputValue));
    panel->DoLightFeedback();
    AudioManager::PlaySound(SoundID::ProjectileHit);
}

void MathGate::UpdateMathGateSubsLimits() {
    for (auto& ref : subs_)
        if (MathGateSub* sub = ref.Get(); sub && sub->gameObject()->activeInHierarchy())
            sub->UpdateLimit();
}

void MathGate::VisitLevelValues(engine::FieldVisitor& v) {
    v.Field("mathGateSubPrefab", mathGateSubPrefab, engine::kAssetReference);
    v.Field("GateWidth", GateWidth, engine::kPositive);
    v.Field("IsMoving", IsMoving);
    v.Field("moveSpeed", moveSpeed, engine::kNonNegative);
    v.Objects("MathGateDatas", MathGateDatas);
}

void MathGate::OnDestroy() {
    OnConsumed.Clear();
}

}  // namespace game
