/*
 * Turns hit values into bomb levels. Hits gather in currentProgress_, and passing TargetProgress
 * raises the level of the BombLayer, which holds the count and the skill list. The values from
 * SetData belong in place before Initialize, which applies the layer's level once more with the
 * maximum-level handler attached. That handler sets barDone_ and retires the bar, while DoFeedback
 * and GetBombs work from the same layer.
 */
#include "game/elements/MathGateSubBomb.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/elements/BombLayer.h"
#include "game/elements/MathGateData.h"
#include "game/player/SkillType.h"

#include <algorithm>

namespace game {

void MathGateSubBomb::SetData(const MathGateData& data) {
    MathGateSub::SetData(data);
    TargetProgress = data.TargetProgress;
    BombLayer* layer = bombLayer.Get();
    if (!layer) return;
    layer->maxLevel = data.MaxLevel;
    layer->skillTypes.clear();
    const auto names = SkillTypeNames();
    for (const std::string& name : data.SkillTypes) {
        auto it = std::find(names.begin(), names.end(), name);
        if (it == names.end()) {
            engine::Log::Warning(
                "MathGateSubBomb: unknown skill type \"{}\"; the explosion skill "
                "stands in",
                name);
            layer->skillTypes.push_back(SkillType::ExplosionSkill);
            continue;
        }
        // The position in SkillTypeNames() is used as the enum value: a name found at index 2
        // becomes SkillType 2. The name list and the enum must therefore keep the same order.
        layer->skillTypes.push_back(static_cast<SkillType>(it - names.begin()));
    }
}

void MathGateSubBomb::Initialize() {
    MathGateSub::Initialize();
    if (BombLayer* layer = bombLayer.Get()) {
        // Listen first: a layer whose maximum is 1 reports it as soon as its level is set.
        maxLevelSubscription_ = layer->OnReachedMaxLevel.Subscribe(
            [this](BombLayer* l) { BombLayer_OnReachedMaxLevel(l); });
        layer->SetLevel(layer->Level());
        layer->SetInitialized();
    }
    // SetLevel above may already have run the maximum handler, which hid the bar for good; the
    // reset is only for a bar still in use.
    if (!barDone_) SetProgressBar(0.0f);
}

float MathGateSubBomb::ApplyOperation(float) {
    return 0.0f;
}

void MathGateSubBomb::IncreaseGateValue(float x) {
    BombLayer* layer = bombLayer.Get();
    if (TargetProgress <= 0.0f) {
        // Without a target every hit fills the bar at once.
        if (x > 0.0f && layer) {
            layer->SetLevel(layer->Level() + 1);
            DoLightFeedback();
        }
        return;
    }
    currentProgress_ += x;
    if (currentProgress_ <= TargetProgress) {
        SetProgressBar(currentProgress_ / TargetProgress);
        return;
    }
    // With a target of 10 and 8 gathered, a hit of 5 makes 13: one step, 3 kept, bar at 0.3. A hit
    // of 25 from 0 keeps 15, so the clamp shows a full bar and the next positive hit steps again.
    currentProgress_ -= TargetProgress;
    SetProgressBar(std::clamp(currentProgress_ / TargetProgress, 0.0f, 1.0f));
    if (layer) layer->SetLevel(layer->Level() + 1);
    DoLightFeedback();
}

void MathGateSubBomb::SetProgressBar(float fraction) {
    fillAmount_ = std::clamp(fraction, 0.0f, 1.0f);
    if (engine::Transform* fill = fillImage.Get()) {
        glm::vec3 s = fill->localScale();
        s.x = fillAmount_;
        fill->SetLocalScale(s);
    }
    engine::GameObject* bar = progressBarCanvas.Get();
    // This only hides the bar; nothing in this class switches it on again.
    if (bar && (TargetProgress <= 0.0f || barDone_)) bar->SetActive(false);
}

void MathGateSubBomb::BombLayer_OnReachedMaxLevel(BombLayer*) {
    barDone_ = true;
    if (engine::GameObject* bar = progressBarCanvas.Get()) bar->SetActive(false);
}

void MathGateSubBomb::DoFeedback() {
    MathGateSub::DoFeedback();
    if (engine::GameObject* bar = progressBarCanvas.Get()) bar->SetActive(false);
    if (BombLayer* layer = bombLayer.Get()) layer->Consume();
}

std::vector<Bomb*> MathGateSubBomb::GetBombs() {
    BombLayer* layer = bombLayer.Get();
    return layer ? layer->GetActiveBombs() : std::vector<Bomb*>{};
}

void MathGateSubBomb::OnDestroy() {
    // The handler captures this, so the subscription is dropped before the base class tears down.
    maxLevelSubscription_.Reset();
    MathGateSub::OnDestroy();
}

}  // namespace game
