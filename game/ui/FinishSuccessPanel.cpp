#include "game/ui/FinishSuccessPanel.h"

#include "game/ui/FinishResultsLine.h"

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "game/flow/GameManager.h"
#include "game/ui/IFinishPanelStage.h"

namespace game {

void FinishSuccessPanel::OnInitialize() {
    stageFinishes_.Clear();
    _enabledFinishPanelStages.clear();
    for (const auto& ref : finishPanelStages)
        if (IFinishPanelStage* stage = ref.Get(); stage && stage->IsEnabledOnConfig())
            _enabledFinishPanelStages.emplace_back(stage);
    // The disabled stages are initialised too, so each one starts hidden.
    for (const auto& ref : finishPanelStages) {
        IFinishPanelStage* stage = ref.Get();
        if (!stage) continue;
        stage->Initialize(GameManager());
        stageFinishes_.Add(stage->OnStageFinish.Subscribe(
            [this](IFinishPanelStage* finished) { Stage_OnStageFinish(finished); }));
    }
}

std::vector<IFinishPanelStage*> FinishSuccessPanel::EnabledFinishPanelStages() const {
    std::vector<IFinishPanelStage*> out;
    for (const auto& ref : _enabledFinishPanelStages)
        if (IFinishPanelStage* stage = ref.Get()) out.push_back(stage);
    return out;
}

void FinishSuccessPanel::OnShowPanel() {
    UIPanelBase::OnShowPanel();
    if (FinishResultsLine* line = resultsLine.Get()) line->Refresh();
    currentStageIndex_ = -1;
    currentStage_.Reset();
    StartNextStage();
}

void FinishSuccessPanel::StartNextStage() {
    ++currentStageIndex_;
    if (currentStageIndex_ < static_cast<int>(_enabledFinishPanelStages.size())) {
        IFinishPanelStage* stage = _enabledFinishPanelStages[currentStageIndex_].Get();
        currentStage_ = stage;
        if (stage) {
            stage->StartStage(false);
            return;
        }
        // A stage destroyed since start-up cannot play; go on rather than wait for it forever.
        engine::Log::Warning("FinishSuccessPanel: stage {} is gone; skipping it",
                             currentStageIndex_);
        StartNextStage();
        return;
    }
    currentStage_.Reset();
    if (game::GameManager* manager = GameManagerOrInstance())
        manager->FullyFinishGameplay();
    else
        engine::Log::Error("FinishSuccessPanel: no game manager to finish the level");
}

void FinishSuccessPanel::Stage_OnStageFinish(IFinishPanelStage* stage) {
    // Only the running stage moves the panel on; a stage finishing out of turn (or after the
    // panel was hidden) must not skip the rest or finish the level twice.
    if (!IsShown() || !stage || stage != currentStage_.Get()) return;
    StartNextStage();
}

void FinishSuccessPanel::LateUpdate() {
    if (!IsShown()) return;
    if (engine::Transform* sun = chineseSun.Get())
        sun->Rotate(glm::vec3(0.0f, 0.0f, chineseSunAngularSpeed * engine::Time::DeltaTime()));
}

void FinishSuccessPanel::OnDestroy() {
    stageFinishes_.Clear();
    UIPanelBase::OnDestroy();
}

}  // namespace game
