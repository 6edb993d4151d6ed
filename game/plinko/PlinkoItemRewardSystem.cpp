/*
 * Keeps the reward percentage and the coin count in the persistent store and holds no copy of
 * them: IncreaseProgress reads both, writes them back and redraws through Refresh. The consumers
 * get this system in Initialize and report their coins to it. SetActiveState has to switch it on
 * before any coin counts.
 */
#include "game/plinko/PlinkoItemRewardSystem.h"

#include "engine/core/Format.h"
#include "engine/render/TextMesh3D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/flow/GameConfigs.h"
#include "game/flow/PersistentStore.h"
#include "game/plinko/PlinkoItemRewardConsumer.h"

#include <algorithm>

namespace game {

float PlinkoItemRewardSystem::RewardProgress() {
    return PersistentStore::GetFloat(RewardProgressPrefKey, 0.0f);
}

int PlinkoItemRewardSystem::TotalItemsConsumed() {
    return PersistentStore::GetInt(TotalItemsConsumedPrefKey, 0);
}

std::string PlinkoItemRewardSystem::ProgressText(float progress) {
    return engine::Format::Number(progress, "0.00") + "%";
}

float PlinkoItemRewardSystem::FillAmount(float progress) {
    // A progress of 12.5 gives 0.875 and 100 gives an empty bar; 110 would give -0.1.
    return (100.0f - progress) * 0.01f;
}

void PlinkoItemRewardSystem::Initialize() {
    if (engine::TextMesh3D* text = progressText.Get()) text->gameObject()->SetActive(true);
    if (engine::Image* bar = progressFillImage.Get()) bar->gameObject()->SetActive(true);
    for (const auto& consumer : consumers)
        if (PlinkoItemRewardConsumer* c = consumer.Get()) c->Initialize(this);
    Refresh();
    isInitialized_ = true;
}

void PlinkoItemRewardSystem::SetActiveState(bool isActive) {
    isActive_ = isActive;
    SwitchSystemsStates(isActive);
}

void PlinkoItemRewardSystem::SwitchSystemsStates(bool isActive) {
    for (const auto& consumer : consumers)
        if (PlinkoItemRewardConsumer* c = consumer.Get()) c->SetActiveState(isActive);
}

void PlinkoItemRewardSystem::IncreaseProgress(int itemCount) {
    if (!isActive_ || itemCount <= 0) return;
    const GameConfigs* configs = GameConfigs::Instance();
    // Coins are added one by one because the step depends on the count so far: three coins after
    // 10 consumed ones read the values at 10, 11 and 12.
    for (int i = 0; i < itemCount; ++i) {
        const int consumed = TotalItemsConsumed();
        float step = 0.0f;
        // Without configs the step stays 0, yet the coin is still counted below.
        if (configs)
            step = std::max(
                GameConfigs::GetContinousData(configs->RewardGrinderProgressValues, consumed),
                configs->RewardGrinderProgressMinValue);
        PersistentStore::SetFloat(RewardProgressPrefKey, RewardProgress() + step);
        PersistentStore::SetInt(TotalItemsConsumedPrefKey, consumed + 1);
        Refresh();
    }
}

void PlinkoItemRewardSystem::Refresh() {
    const float progress = RewardProgress();
    if (engine::TextMesh3D* text = progressText.Get()) text->SetText(ProgressText(progress));
    if (engine::Image* bar = progressFillImage.Get()) bar->SetFillAmount(FillAmount(progress));
}

}  // namespace game
