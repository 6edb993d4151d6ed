/*
 * Gives level managers a common life cycle in which the public calls keep the state and then run a
 * virtual hook for the derived manager.
 */
#include "game/track/RunnerLevelManagerBase.h"

#include "engine/scene/GameObject.h"
#include "game/track/RunnerLevel.h"
#include "game/track/RunnerLevelObjectTransform.h"

namespace game {

void RunnerLevelManagerBase::Initialize(game::RunnerLevel* runnerLevel) {
    runnerLevel_ = runnerLevel;
    // The level is stored before the hook, so OnInitialize can use GetRunnerLevel, while
    // IsInitialized still returns false.
    OnInitialize();
    isInitialized_ = true;
}

void RunnerLevelManagerBase::SetActiveState(bool isActive) {
    if (isActive_ == isActive) return;
    // Stored before the hook, so IsActive already gives the new value inside it.
    isActive_ = isActive;
    OnActiveStateChanged(isActive);
}

void RunnerLevelManagerBase::RefreshLevel(game::RunnerLevel* runnerLevel) {
    OnLevelRefresh(runnerLevel);
}

void RunnerLevelManagerBase::OnLevelRefresh(game::RunnerLevel*) {
    PlaceContent();
}

void RunnerLevelManagerBase::PlaceContent() {
    for (RunnerLevelObjectTransform* placed :
         gameObject()->GetComponentsInChildren<RunnerLevelObjectTransform>(true))
        placed->UpdateTransform();
}

}  // namespace game
