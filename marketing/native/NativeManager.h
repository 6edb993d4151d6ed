#pragma once
// The marketing manager for the store's in-app rating prompt.

#include "marketing/ManagerBase.h"

namespace engine {
class StoreReviewService;
}

namespace VornGames::Marketing::Native {

/// Asks the store's review service for its rating prompt: at most once per session, and never
/// again once a prompt was launched successfully (stored under "IsRateUsPopupShown"). A failed
/// attempt is logged as an error and tried again in a later session.
class NativeManager final : public ManagerBase {
public:
    /// Key-value store key of the "prompt shown" flag (an int; only 1 counts as shown).
    static constexpr const char* IsRateUsPopupShownKey = "IsRateUsPopupShown";

    /// True when the stored flag is exactly 1.
    bool IsRateUsPopupShown() const;
    /// Requests the prompt when the manager is Done, EnableRateUsPopup is on, no prompt was
    /// shown before and none was tried in this session; otherwise does nothing, silently.
    void TryShowRateUsPopup();
    /// True once a prompt was requested in this session.
    bool IsRateUsPopupTriedInSession() const { return _isRateUsPopupTriedToBeShownInSession; }

protected:
    /// Logs the stored flag, takes the world's review service and completes.
    void OnInitialize() override;

private:
    void StartReviewRoutine();

    bool _isRateUsPopupTriedToBeShownInSession = false;
    engine::StoreReviewService* _reviewManager = nullptr;
};

}  // namespace VornGames::Marketing::Native
