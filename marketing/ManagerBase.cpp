/*
 * Carries a manager through its start-up status: Initialize stores the shared objects and enters
 * Working, the subclass ends through InitializeCompleted, and ChangeStatus lets listeners hear
 * only of real changes.
 */
#include "marketing/ManagerBase.h"

#include "marketing/GameStatus.h"

namespace VornGames::Marketing {

void ManagerBase::Initialize(Marketing::GameStatus* gameStatus,
                             const Marketing::MarketingConfigs* marketingConfigs) {
    // Both are stored before the status event and OnInitialize, so a listener or the subclass can
    // already read them.
    gameStatus_ = engine::Ref<Marketing::GameStatus>(gameStatus);
    marketingConfigs_ = marketingConfigs;
    if (initializeStatus_ != ProcessStatus::Working) ChangeStatus(ProcessStatus::Working, {});
    OnInitialize();
}

void ManagerBase::InitializeCompleted(bool success, std::string_view error) {
    ChangeStatus(success ? ProcessStatus::Done : ProcessStatus::Failed, error);
}

void ManagerBase::OnDestroy() {
    OnInitializeStatusChanged.Clear();
}

void ManagerBase::ChangeStatus(ProcessStatus status, std::string_view error) {
    if (status == initializeStatus_) return;
    // The status is in place before listeners hear of it, so they can read it back.
    initializeStatus_ = status;
    OnInitializeStatusChanged(status, std::string(error));
}

}  // namespace VornGames::Marketing
