#include "marketing/PlatformBase.h"

namespace VornGames::Marketing {

void PlatformBase::Initialize(const Marketing::MarketingConfigs* marketingConfigs) {
    marketingConfigs_ = marketingConfigs;
    if (initializeStatus_ != ProcessStatus::Working) ChangeStatus(ProcessStatus::Working, {});
    OnInitialize();
}

void PlatformBase::InitializeCompleted(bool success, std::string_view errorMessage) {
    ChangeStatus(success ? ProcessStatus::Done : ProcessStatus::Failed, errorMessage);
}

void PlatformBase::ChangeStatus(ProcessStatus status, std::string_view error) {
    if (status == initializeStatus_) return;
    // The status is in place before listeners hear of it, so they can read it back.
    initializeStatus_ = status;
    OnInitializeStatusChanged(status, std::string(error));
}

}  // namespace VornGames::Marketing
